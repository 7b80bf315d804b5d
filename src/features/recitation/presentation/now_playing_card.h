#pragma once

#include "features/quran/presentation/quran_time_card.h"

namespace velu {

// Builds the home card of what is being recited (key "home-now-playing"); it
// takes no space while nothing is loaded, so until the recitation feature
// installs it the builder gives null.
inline const Provider<HomeCardBuilder> nowPlayingCardProvider{
    "nowPlayingCardProvider", [](Ref&) { return HomeCardBuilder([](Scope&, QWidget*) -> QWidget* { return nullptr; }); }};

}  // namespace velu
