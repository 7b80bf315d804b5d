#pragma once

#include "core/ui/home_card.h"

namespace velu {

// Builds the home page's "Your Quran time" card (key "home-quran-time"), or
// null when there is none to show. The Quran time tracker installs its card
// here; until then the home page shows nothing in its place.
inline const Provider<HomeCardBuilder> quranTimeCardProvider{"quranTimeCardProvider",
                                                            [](Ref&) { return noHomeCard(); }};

}  // namespace velu
