#include "features/prayer_times/astronomy/internal/solar_time.h"

#include "features/prayer_times/astronomy/internal/astronomical.h"
#include "features/prayer_times/astronomy/internal/calendrical_helper.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace velu::astronomy {

namespace {
constexpr double kRad = 0.017453292519943295;
constexpr double kDeg = 57.29577951308232;
// Standard altitude of the sun's upper limb at rising and setting, with refraction.
constexpr double kSolarAltitude = -50.0 / 60.0;

// Consecutive days share two of their three solar positions, and a day's times also
// need the next day's: a few recent positions per thread spare most of the
// trigonometry of a run of days. The values are the same as computed afresh.
SolarCoordinates solarCoordinatesOf(double julianDay)
{
    struct Entry {
        double julianDay;
        SolarCoordinates coordinates;
    };
    constexpr std::size_t kSize = 8;
    thread_local std::array<std::optional<Entry>, kSize> recent;
    thread_local std::size_t next = 0;
    for (const auto& e : recent) {
        if (e && e->julianDay == julianDay)
            return e->coordinates;
    }
    const SolarCoordinates computed(julianDay);
    recent[next] = Entry{julianDay, computed};
    next = (next + 1) % kSize;
    return computed;
}
}  // namespace

SolarTime::SolarTime(const QDateTime& date, const Coordinates& coordinates)
    : SolarTime(DateComponents::from(date.toUTC()), coordinates)
{
}

// The date is taken at 0h UT; the neighbouring days are one Julian day away.
SolarTime::SolarTime(const DateComponents& date, const Coordinates& coordinates)
    : observer(coordinates)
    , solar(solarCoordinatesOf(CalendricalHelper::julianDay(date.year, date.month, date.day)))
    , prevSolar(solarCoordinatesOf(CalendricalHelper::julianDay(date.year, date.month, date.day) - 1))
    , nextSolar(solarCoordinatesOf(CalendricalHelper::julianDay(date.year, date.month, date.day) + 1))
{
    using namespace Astronomical;
    m_trig = hourAngleTrig(coordinates.latitude, solar.declination);
    approxTransit = approximateTransit(coordinates.longitude, solar.apparentSiderealTime, solar.rightAscension);
    transit = correctedTransit(approxTransit, coordinates.longitude, solar.apparentSiderealTime, solar.rightAscension,
                               prevSolar.rightAscension, nextSolar.rightAscension);
    sunrise = hourAngle(kSolarAltitude, false);
    sunset = hourAngle(kSolarAltitude, true);
}

double SolarTime::hourAngle(double angle, bool afterTransit) const
{
    return Astronomical::correctedHourAngle(approxTransit, angle, observer, afterTransit, solar.apparentSiderealTime,
                                            solar.rightAscension, prevSolar.rightAscension, nextSolar.rightAscension,
                                            solar.declination, prevSolar.declination, nextSolar.declination, m_trig);
}

double SolarTime::afternoon(ShadowLength shadowLength) const
{
    const double tangent = std::abs(observer.latitude - solar.declination);
    // From 90 degrees on the noon sun stands below the horizon: no shadow grows to
    // the Asr length that afternoon.
    if (tangent >= 90)
        return std::numeric_limits<double>::quiet_NaN();
    const double inverse = shadowLength.factor + std::tan(tangent * kRad);
    const double angle = std::atan(1.0 / inverse) * kDeg;
    const double asr = hourAngle(angle, true);
    // Near the altitude of the noon sun the hour-angle correction can throw the
    // time before the transit or past sunset: the sun does not reach that
    // altitude in the afternoon either.
    if (!(asr > transit && asr < sunset))
        return std::numeric_limits<double>::quiet_NaN();
    return asr;
}

}  // namespace velu::astronomy
