#include "features/prayer_times/astronomy/internal/solar_time.h"

#include "features/prayer_times/astronomy/internal/astronomical.h"
#include "features/prayer_times/astronomy/internal/calendrical_helper.h"

#include <cmath>

namespace velu::astronomy {

namespace {
constexpr double kRad = 0.017453292519943295;
constexpr double kDeg = 57.29577951308232;
// Standard altitude of the sun's upper limb at rising and setting, with refraction.
constexpr double kSolarAltitude = -50.0 / 60.0;
}  // namespace

SolarTime::SolarTime(const QDateTime& date, const Coordinates& coordinates)
    : observer(coordinates)
    , solar(CalendricalHelper::julianDayByDate(date))
    , prevSolar(CalendricalHelper::julianDayByDate(date.addSecs(-86400)))
    , nextSolar(CalendricalHelper::julianDayByDate(date.addSecs(86400)))
{
    using namespace Astronomical;
    approxTransit = approximateTransit(coordinates.longitude, solar.apparentSiderealTime, solar.rightAscension);
    transit = correctedTransit(approxTransit, coordinates.longitude, solar.apparentSiderealTime,
                               solar.rightAscension, prevSolar.rightAscension, nextSolar.rightAscension);
    sunrise = hourAngle(kSolarAltitude, false);
    sunset = hourAngle(kSolarAltitude, true);
}

double SolarTime::hourAngle(double angle, bool afterTransit) const
{
    return Astronomical::correctedHourAngle(approxTransit, angle, observer, afterTransit, solar.apparentSiderealTime,
                                            solar.rightAscension, prevSolar.rightAscension, nextSolar.rightAscension,
                                            solar.declination, prevSolar.declination, nextSolar.declination);
}

double SolarTime::afternoon(ShadowLength shadowLength) const
{
    const double tangent = std::abs(observer.latitude - solar.declination);
    const double inverse = shadowLength.factor + std::tan(tangent * kRad);
    const double angle = std::atan(1.0 / inverse) * kDeg;
    return hourAngle(angle, true);
}

}  // namespace velu::astronomy
