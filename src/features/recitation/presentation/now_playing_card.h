#pragma once

#include "core/ui/home_card.h"

namespace velu {

// Builds the home card of what is being recited (key "home-now-playing"); it
// takes no space while nothing is loaded, so until the recitation feature
// installs it the builder gives null.
inline const Provider<HomeCardBuilder> nowPlayingCardProvider{"nowPlayingCardProvider",
                                                             [](Ref&) { return noHomeCard(); }};

}  // namespace velu
