/*
 * Turns one date and place into six UTC prayer times. The constructor takes the sun's fractional
 * hours for the day and the next sunrise, places them on the date as epoch milliseconds, and
 * measures the night between sunset and that sunrise. Fajr and isha are limited by shares of that
 * night or by seasonal bounds, and maghrib is settled last because it is compared with isha. The
 * unrounded results go to exact, the rounded ones to the named fields. A failed final order check
 * throws, so no object is left.
 */
#include "features/prayer_times/astronomy/prayer_times.h"

#include "features/prayer_times/astronomy/data/calendar_util.h"
#include "features/prayer_times/astronomy/data/time_components.h"
#include "features/prayer_times/astronomy/extensions/datetime.h"
#include "features/prayer_times/astronomy/internal/astronomical.h"
#include "features/prayer_times/astronomy/internal/solar_time.h"
#include "features/prayer_times/astronomy/internal/vector_state.h"

#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace velu::astronomy {

namespace {

// The calculation runs on milliseconds since the epoch; the date-times are made once
// at the end (QDateTime arithmetic costs more than the astronomy itself).
using Ms = qint64;

Ms placed(double hours, Ms dateMs)
{
    const TimeComponents t = TimeComponents::fromDouble(hours);
    return dateMs + (t.hours * 3600 + t.minutes * 60 + t.seconds) * 1000;
}

std::optional<Ms> placedIfFinite(double hours, Ms dateMs)
{
    // An angle the sun never reaches stays an empty value here, so the caller can fall back on its
    // bound.
    if (!std::isfinite(hours))
        return std::nullopt;
    return placed(hours, dateMs);
}

Ms roundedMinute(Ms ms)
{
    // Floors to whole seconds on both sides of the epoch: -1500 ms becomes -2 s, where plain
    // division would give -1.
    const Ms secs = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    // The double remainder keeps the offset in 0 to 59 for negative seconds too: -2 lies 58
    // seconds into the minute starting at -60, so it rounds up to 0. Offset 29 rounds down and 30
    // up.
    Ms minuteStart = secs - ((secs % 60) + 60) % 60;
    if (secs - minuteStart >= 30)
        minuteStart += 60;
    return minuteStart * 1000;
}

QDateTime utcOf(Ms ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

QDateTime adjusted(Ms time, int userMinutes, int methodMinutes)
{
    return utcOf(roundedMinute(time + 60000LL * (userMinutes + methodMinutes)));
}

// A day's times need the next day's sunrise, which is the following day's own
// sunrise: keeping the last few solar days per thread halves the work of a run of
// days. The values are the same as computed afresh.
SolarTime solarTimeOf(const DateComponents& date, const Coordinates& c)
{
    struct Entry {
        DateComponents date;
        double latitude;
        double longitude;
        SolarTime solar;
    };
    constexpr std::size_t kSize = 4;
    // A ring per thread needs no lock; when full, the oldest insertion is overwritten, even if it
    // was just used.
    thread_local std::array<std::optional<Entry>, kSize> recent;
    thread_local std::size_t next = 0;
    for (const auto& e : recent) {
        if (e && e->date == date && e->latitude == c.latitude && e->longitude == c.longitude)
            return e->solar;
    }
    SolarTime computed(date, c);
    recent[next] = Entry{date, c.latitude, c.longitude, computed};
    next = (next + 1) % kSize;
    return computed;
}

}  // namespace

PrayerTimes PrayerTimes::utc(const Coordinates& coordinates, const DateComponents& date,
                             const CalculationParameters& parameters)
{
    return PrayerTimes(coordinates, CalendarUtil::resolveTimeByDateComponents(date), parameters);
}

// date has to stand at 0h UTC of its day, because fractional hours counted from 0h UT are added
// straight to its milliseconds.
PrayerTimes::PrayerTimes(const Coordinates& coords, const QDateTime& date, const CalculationParameters& parameters)
    : coordinates(coords), calculationParameters(parameters)
{
    clearUpperVectorState();
    const DateComponents day = DateComponents::from(date);
    const QDate civil(day.year, day.month, day.day);
    const Ms dateMs = date.toMSecsSinceEpoch();
    const SolarTime solarTime = solarTimeOf(day, coords);
    const Ms transitTime = placed(solarTime.transit, dateMs);
    const Ms sunriseTime = placed(solarTime.sunrise, dateMs);
    const Ms sunsetTime = placed(solarTime.sunset, dateMs);

    const QDate next = civil.addDays(1);
    const SolarTime tomorrowSolarTime = solarTimeOf({next.year(), next.month(), next.day()}, coords);
    // Tomorrow's hours count from its own midnight, so the base moves one day: a sunrise at 6.0
    // lands 30 hours after dateMs.
    const Ms tomorrowSunrise = placed(tomorrowSolarTime.sunrise, dateMs + 86400000LL);

    const Ms asrTime = placed(solarTime.afternoon(getShadowLength(parameters.madhab)), dateMs);

    const Ms night = tomorrowSunrise - sunsetTime;
    const NightPortions portions = parameters.nightPortions();
    const bool moonSighting = parameters.method == CalculationMethod::moon_sighting_committee;
    // Signed on purpose: the seventh-of-the-night candidates apply only in the north.
    const bool moonSightingHigh = moonSighting && coords.latitude >= 55;
    const int doy = dayOfYear(date);
    const auto seasonal = [&](bool morning, Ms base) {
        const QDateTime at = utcOf(base);
        const QDateTime bound = morning
                                    ? Astronomical::seasonAdjustedMorningTwilight(coords.latitude, doy, day.year, at)
                                    : Astronomical::seasonAdjustedEveningTwilight(coords.latitude, doy, day.year, at);
        return bound.toMSecsSinceEpoch();
    };

    // Parameter angles count downwards from the horizon, hence the minus: 18 asks for altitude
    // -18, on the side before the transit.
    std::optional<Ms> fajrTime = placedIfFinite(solarTime.hourAngle(-parameters.fajrAngle, false), dateMs);
    // Replaces the angle result altogether. Dividing by 7000 first gives whole seconds of a
    // seventh: a 12-hour night is 43200000 ms, so 6171 s, or 1:42:51 before sunrise.
    if (moonSightingHigh)
        fajrTime = sunriseTime - (night / 7000) * 1000;
    const Ms safeFajr =
        moonSighting
            ? seasonal(true, sunriseTime)
            : sunriseTime - static_cast<Ms>(std::trunc(portions.fajr * static_cast<double>(night) / 1000)) * 1000;
    // The bound is the earliest fajr allowed, so the later of the two wins, and the bound alone
    // when the angle gave nothing.
    if (!fajrTime || *fajrTime < safeFajr)
        fajrTime = safeFajr;

    std::optional<Ms> ishaTime;
    // A fixed interval skips the angle and the night bound: 90 gives sunset plus 5400000 ms.
    if (parameters.ishaInterval > 0) {
        ishaTime = sunsetTime + parameters.ishaInterval * 60000LL;
    } else {
        ishaTime = placedIfFinite(solarTime.hourAngle(-parameters.ishaAngle.value_or(0), true), dateMs);
        if (moonSightingHigh)
            ishaTime = sunsetTime + (night / 7000) * 1000;
        const Ms safeIsha =
            moonSighting
                ? seasonal(false, sunsetTime)
                : sunsetTime + static_cast<Ms>(std::trunc(portions.isha * static_cast<double>(night) / 1000)) * 1000;
        // Mirror of fajr: the bound is the latest isha allowed, so the earlier time wins. Either
        // branch leaves ishaTime set, which the maghrib test below relies on.
        if (!ishaTime || *ishaTime > safeIsha)
            ishaTime = safeIsha;
    }

    Ms maghribTime = sunsetTime;
    if (parameters.maghribAngle) {
        const Ms angleBased = placed(solarTime.hourAngle(-*parameters.maghribAngle, true), dateMs);
        // Outside sunset to isha the angle time is dropped and maghrib stays at sunset.
        if (angleBased > sunsetTime && angleBased < *ishaTime)
            maghribTime = angleBased;
    }

    exact = {utcOf(*fajrTime), utcOf(sunriseTime), utcOf(transitTime),
             utcOf(asrTime),   utcOf(maghribTime), utcOf(*ishaTime)};

    const PrayerAdjustments& user = parameters.adjustments;
    const PrayerAdjustments& method = parameters.methodAdjustments;
    fajr = utcOf(roundedMinute(*fajrTime));
    sunrise = adjusted(sunriseTime, user.sunrise, method.sunrise);
    dhuhr = adjusted(transitTime, user.dhuhr, method.dhuhr);
    asr = adjusted(asrTime, user.asr, method.asr);
    maghrib = adjusted(maghribTime, user.maghrib, method.maghrib);
    isha = utcOf(roundedMinute(*ishaTime));
    // Near the polar night the Asr altitude lies just under the noon sun's: a time
    // that does not come after dhuhr and before maghrib as shown is one the sun
    // does not reach in the afternoon, and the day fails as such.
    if (!(dhuhr < asr && asr < maghrib))
        throw std::invalid_argument("value should not be infinite or NaN");
}

}  // namespace velu::astronomy
