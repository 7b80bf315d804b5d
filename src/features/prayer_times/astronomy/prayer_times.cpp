#include "features/prayer_times/astronomy/prayer_times.h"

#include "features/prayer_times/astronomy/data/calendar_util.h"
#include "features/prayer_times/astronomy/data/time_components.h"
#include "features/prayer_times/astronomy/extensions/datetime.h"
#include "features/prayer_times/astronomy/internal/astronomical.h"
#include "features/prayer_times/astronomy/internal/solar_time.h"

#include <cmath>
#include <optional>

namespace velu::astronomy {

namespace {

QDateTime placed(double hours, const QDateTime& date)
{
    return TimeComponents::fromDouble(hours).dateComponents(date);
}

std::optional<QDateTime> placedIfFinite(double hours, const QDateTime& date)
{
    if (!std::isfinite(hours))
        return std::nullopt;
    return placed(hours, date);
}

QDateTime adjusted(const QDateTime& time, int userMinutes, int methodMinutes)
{
    return CalendarUtil::roundedMinute(time.addSecs(60LL * (userMinutes + methodMinutes)));
}

}  // namespace

PrayerTimes PrayerTimes::utc(const Coordinates& coordinates, const DateComponents& date,
                             const CalculationParameters& parameters)
{
    return PrayerTimes(coordinates, CalendarUtil::resolveTimeByDateComponents(date), parameters);
}

PrayerTimes::PrayerTimes(const Coordinates& coords, const QDateTime& date, const CalculationParameters& parameters)
    : coordinates(coords)
    , calculationParameters(parameters)
{
    const SolarTime solarTime(date, coords);
    const QDateTime transitTime = placed(solarTime.transit, date);
    const QDateTime sunriseTime = placed(solarTime.sunrise, date);
    const QDateTime sunsetTime = placed(solarTime.sunset, date);

    const QDateTime tomorrow = date.addSecs(86400);
    const SolarTime tomorrowSolarTime(tomorrow, coords);
    const QDateTime tomorrowSunrise = placed(tomorrowSolarTime.sunrise, tomorrow);

    const QDateTime asrTime = placed(solarTime.afternoon(getShadowLength(parameters.madhab)), date);

    const qint64 night = tomorrowSunrise.toMSecsSinceEpoch() - sunsetTime.toMSecsSinceEpoch();
    const NightPortions portions = parameters.nightPortions();
    const bool moonSighting = parameters.method == CalculationMethod::moon_sighting_committee;
    // Signed on purpose: the seventh-of-the-night candidates apply only in the north.
    const bool moonSightingHigh = moonSighting && coords.latitude >= 55;

    std::optional<QDateTime> fajrTime = placedIfFinite(solarTime.hourAngle(-parameters.fajrAngle, false), date);
    if (moonSightingHigh)
        fajrTime = sunriseTime.addSecs(-(night / 7000));
    const QDateTime safeFajr = moonSighting
        ? Astronomical::seasonAdjustedMorningTwilight(coords.latitude, dayOfYear(date), date.date().year(), sunriseTime)
        : sunriseTime.addSecs(-static_cast<qint64>(std::trunc(portions.fajr * static_cast<double>(night) / 1000)));
    if (!fajrTime || *fajrTime < safeFajr)
        fajrTime = safeFajr;

    std::optional<QDateTime> ishaTime;
    if (parameters.ishaInterval > 0) {
        ishaTime = sunsetTime.addSecs(parameters.ishaInterval * 60LL);
    } else {
        ishaTime = placedIfFinite(solarTime.hourAngle(-parameters.ishaAngle.value_or(0), true), date);
        if (moonSightingHigh)
            ishaTime = sunsetTime.addSecs(night / 7000);
        const QDateTime safeIsha = moonSighting
            ? Astronomical::seasonAdjustedEveningTwilight(coords.latitude, dayOfYear(date), date.date().year(),
                                                          sunsetTime)
            : sunsetTime.addSecs(static_cast<qint64>(std::trunc(portions.isha * static_cast<double>(night) / 1000)));
        if (!ishaTime || *ishaTime > safeIsha)
            ishaTime = safeIsha;
    }

    QDateTime maghribTime = sunsetTime;
    if (parameters.maghribAngle) {
        const QDateTime angleBased = placed(solarTime.hourAngle(-*parameters.maghribAngle, true), date);
        if (angleBased > sunsetTime && angleBased < *ishaTime)
            maghribTime = angleBased;
    }

    exact = {*fajrTime, sunriseTime, transitTime, asrTime, maghribTime, *ishaTime};

    const PrayerAdjustments& user = parameters.adjustments;
    const PrayerAdjustments& method = parameters.methodAdjustments;
    fajr = CalendarUtil::roundedMinute(*fajrTime);
    sunrise = adjusted(sunriseTime, user.sunrise, method.sunrise);
    dhuhr = adjusted(transitTime, user.dhuhr, method.dhuhr);
    asr = adjusted(asrTime, user.asr, method.asr);
    maghrib = adjusted(maghribTime, user.maghrib, method.maghrib);
    isha = CalendarUtil::roundedMinute(*ishaTime);
}

}  // namespace velu::astronomy
