#pragma once

#include "features/prayer_times/astronomy/coordinates.h"
#include "features/prayer_times/astronomy/data/date_components.h"
#include "features/prayer_times/astronomy/internal/astronomical.h"
#include "features/prayer_times/astronomy/internal/shadow_length.h"
#include "features/prayer_times/astronomy/internal/solar_coordinates.h"

#include <QDateTime>

namespace velu::astronomy {

// The sun's course over one date (taken at 0h UT) for one observer. Times are
// fractional hours UT from 0h of the date; they may lie below 0 or at or above 24.
class SolarTime {
public:
    SolarTime(const QDateTime& date, const Coordinates& coordinates);
    SolarTime(const DateComponents& date, const Coordinates& coordinates);

    // When the sun's altitude equals angle, before (afterTransit false) or after the
    // transit; NaN when it never does that day.
    double hourAngle(double angle, bool afterTransit) const;

    // Asr: when an object's shadow reaches the factor times its height plus its noon
    // shadow; NaN when the sun does not reach that altitude between transit and sunset.
    double afternoon(ShadowLength shadowLength) const;

    Coordinates observer;
    SolarCoordinates solar;
    SolarCoordinates prevSolar;
    SolarCoordinates nextSolar;
    double approxTransit;
    double transit;
    double sunrise;  // NaN without a sunrise that day
    double sunset;   // NaN without a sunset that day

private:
    Astronomical::HourAngleTrig m_trig;
};

}  // namespace velu::astronomy
