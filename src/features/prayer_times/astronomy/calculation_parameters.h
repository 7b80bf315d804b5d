#pragma once

#include "core/state/errors.h"
#include "features/prayer_times/astronomy/calculation_method.h"
#include "features/prayer_times/astronomy/high_latitude_rule.h"
#include "features/prayer_times/astronomy/madhab.h"
#include "features/prayer_times/astronomy/prayer_adjustments.h"

#include <optional>
#include <stdexcept>

namespace velu::astronomy {

// A value that breaks a documented precondition of the parameters.
class FormatException : public Error {
public:
    using Error::Error;
};

// Fractions of the night that bound fajr (before sunrise) and isha (after sunset).
struct NightPortions {
    double fajr = 0;
    double isha = 0;
};

// Everything the calculation needs besides place and date. Plain data: callers
// adjust madhab, rule, interval and adjustments on the instance they were given.
class CalculationParameters {
public:
    CalculationParameters(CalculationMethod method, double fajrAngle, std::optional<double> ishaAngle = std::nullopt,
                          int ishaInterval = 0, std::optional<double> maghribAngle = std::nullopt);

    // Throws FormatException for twilight_angle without an isha angle.
    NightPortions nightPortions() const;

    CalculationMethod method;
    double fajrAngle;
    std::optional<double> maghribAngle;
    std::optional<double> ishaAngle;
    int ishaInterval;  // minutes after sunset; 0 means the isha angle applies
    Madhab madhab = Madhab::shafi;
    HighLatitudeRule highLatitudeRule = HighLatitudeRule::middle_of_the_night;
    PrayerAdjustments adjustments;
    PrayerAdjustments methodAdjustments;
};

}  // namespace velu::astronomy
