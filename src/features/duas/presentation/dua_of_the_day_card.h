#pragma once

#include "core/ui/home_card.h"

namespace velu {

// Builds the home card of the day's Quranic dua (key "home-dua-of-the-day");
// null until the duas feature installs it.
inline const Provider<HomeCardBuilder> duaOfTheDayCardProvider{"duaOfTheDayCardProvider",
                                                              [](Ref&) { return noHomeCard(); }};

}  // namespace velu
