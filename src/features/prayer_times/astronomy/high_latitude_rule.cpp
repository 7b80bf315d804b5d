/*
 * Turns a rule into fixed text; the switch has no default, so compilers can warn when a new
 * enumerator lacks a case.
 */
#include "features/prayer_times/astronomy/high_latitude_rule.h"

namespace velu::astronomy {

QString toString(HighLatitudeRule rule)
{
    switch (rule) {
    case HighLatitudeRule::middle_of_the_night:
        return QStringLiteral("HighLatitudeRule.middle_of_the_night");
    case HighLatitudeRule::seventh_of_the_night:
        return QStringLiteral("HighLatitudeRule.seventh_of_the_night");
    case HighLatitudeRule::twilight_angle:
        return QStringLiteral("HighLatitudeRule.twilight_angle");
    }
    // Reached only by a value outside the enumerators, which yields a null string.
    return {};
}

}  // namespace velu::astronomy
