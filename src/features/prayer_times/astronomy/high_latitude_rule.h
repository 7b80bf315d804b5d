#pragma once

#include <QString>

namespace velu::astronomy {

// How fajr and isha are bounded where the twilight angles are reached late or never.
enum class HighLatitudeRule { middle_of_the_night, seventh_of_the_night, twilight_angle };

// "HighLatitudeRule." followed by the value's name.
QString toString(HighLatitudeRule rule);

}  // namespace velu::astronomy
