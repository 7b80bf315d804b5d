#pragma once

#include "features/prayer_times/astronomy/internal/shadow_length.h"

#include <QString>

namespace velu::astronomy {

enum class Madhab { shafi, hanafi };

// "Madhab." followed by the value's name.
QString toString(Madhab madhab);

// Single shadow for shafi, double for hanafi.
ShadowLength getShadowLength(Madhab madhab);

}  // namespace velu::astronomy
