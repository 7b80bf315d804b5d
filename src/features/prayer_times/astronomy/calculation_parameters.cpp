/*
 * Stores the calculation inputs and derives from the high-latitude rule how much of the night
 * bounds fajr and isha.
 */
#include "features/prayer_times/astronomy/calculation_parameters.h"

namespace velu::astronomy {

CalculationParameters::CalculationParameters(CalculationMethod method, double fajrAngle,
                                             std::optional<double> ishaAngle, int ishaInterval,
                                             std::optional<double> maghribAngle)
    : method(method), fajrAngle(fajrAngle), maghribAngle(maghribAngle), ishaAngle(ishaAngle), ishaInterval(ishaInterval)
{
}

NightPortions CalculationParameters::nightPortions() const
{
    switch (highLatitudeRule) {
    case HighLatitudeRule::middle_of_the_night:
        return {1.0 / 2.0, 1.0 / 2.0};
    case HighLatitudeRule::seventh_of_the_night:
        return {1.0 / 7.0, 1.0 / 7.0};
    case HighLatitudeRule::twilight_angle:
        // Methods that set isha by an interval have no angle to divide, so this check must precede
        // the dereference.
        if (!ishaAngle)
            throw FormatException("ishaAngle's value isn't define");
        // An angle of 18 degrees gives 18 / 60 = 0.3 of the night.
        return {fajrAngle / 60.0, *ishaAngle / 60.0};
    }
    return {1.0 / 2.0, 1.0 / 2.0};
}

}  // namespace velu::astronomy
