#include "features/prayer_times/domain/prayer_day.h"

#include "core/time/time_zones.h"
#include "features/prayer_times/astronomy/calculation_method.h"
#include "features/prayer_times/astronomy/calculation_parameters.h"
#include "features/prayer_times/astronomy/internal/solar_time.h"
#include "features/prayer_times/astronomy/prayer_times.h"
#include "features/prayer_times/domain/hijri.h"

#include <cmath>
#include <stdexcept>

namespace velu {

namespace {

namespace astro = velu::astronomy;

astro::CalculationParameters parametersOf(const PrayerSettings& settings, bool ramadan)
{
    astro::CalculationParameters params = astro::getParameters(settings.method);
    params.madhab = settings.madhab;
    params.highLatitudeRule = settings.highLat;
    // The interval methods have no isha angle to take a twilight fraction from.
    if (params.highLatitudeRule == astro::HighLatitudeRule::twilight_angle && !params.ishaAngle)
        params.highLatitudeRule = astro::HighLatitudeRule::seventh_of_the_night;
    if (settings.method == CalculationMethod::umm_al_qura && ramadan)
        params.ishaInterval += 30;
    return params;
}

astro::DateComponents componentsOf(const QDate& date)
{
    return {date.year(), date.month(), date.day()};
}

// The times of astronomical date `solarDate`, labelled as the place's date `label`.
PrayerDay computeDay(const QDate& solarDate, const QDate& label, bool ramadan, const PrayerSettings& settings,
                     double latitude, double longitude)
{
    const astro::CalculationParameters params = parametersOf(settings, ramadan);
    const astro::PrayerTimes times = astro::PrayerTimes::utc({latitude, longitude}, componentsOf(solarDate), params);
    const QDateTime computed[] = {times.fajr, times.sunrise, times.dhuhr, times.asr, times.maghrib, times.isha};

    PrayerDay day;
    day.date = QDateTime(label, QTime(0, 0), Qt::LocalTime);
    for (const Prayer prayer : kAllPrayers)
        day.times.insert(prayer, computed[static_cast<int>(prayer)].addSecs(60LL * settings.offsetOf(prayer)));
    return day;
}

}  // namespace

QList<PrayerDay> prayerDaysFrom(int count, const QDateTime& now, const Place& place, const PrayerSettings& settings)
{
    const QTimeZone zone = timeZoneById(place.tz);
    const QDate first = now.toTimeZone(zone).date();
    QList<PrayerDay> days;
    days.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QDate date = first.addDays(i);
        const bool ramadan = isRamadan(date);
        try {
            PrayerDay day = computeDay(date, date, ramadan, settings, place.lat, place.lng);
            // The astronomy works on UTC dates. Where the zone runs 12 hours or more
            // ahead of (or behind) solar time, the UTC date's noon falls on the
            // neighbouring local date; compute the UTC date whose dhuhr is on ours.
            const QDateTime dhuhr = day.at(Prayer::dhuhr);
            const qint64 localMs = dhuhr.toMSecsSinceEpoch() + zone.offsetFromUtc(dhuhr) * 1000LL;
            const qint64 localDay = localMs >= 0 ? localMs / 86400000 : (localMs - 86399999) / 86400000;
            const QDate dhuhrDate = QDate(1970, 1, 1).addDays(localDay);
            const qint64 shift = dhuhrDate.daysTo(date);
            if (shift != 0)
                day = computeDay(date.addDays(shift), date, ramadan, settings, place.lat, place.lng);
            days.append(std::move(day));
        } catch (const std::invalid_argument&) {
            // No sunrise or sunset at the place that day (polar day or night): only
            // this day is missing.
        }
    }
    return days;
}

std::optional<NextPrayer> firstPrayerAfter(const QDateTime& now, const PrayerDay& day)
{
    for (auto it = day.times.cbegin(); it != day.times.cend(); ++it) {
        if (it.key() != Prayer::sunrise && it.value() > now)
            return NextPrayer{it.value(), it.key()};
    }
    return std::nullopt;
}

NoTimesCause noTimesCause(const QDate& date, const Place& place, const PrayerSettings& settings)
{
    const astro::Coordinates at{place.lat, place.lng};
    const astro::SolarTime day(componentsOf(date), at);
    const astro::SolarTime next(componentsOf(date.addDays(1)), at);
    if (!std::isfinite(day.sunrise) || !std::isfinite(day.sunset) || !std::isfinite(next.sunrise))
        return NoTimesCause::sun;
    // The sun rises and sets: the day fails by the Maghrib angle when it
    // computes without it, else by the Asr altitude, the one rule left.
    astro::CalculationParameters params = parametersOf(settings, isRamadan(date));
    if (params.maghribAngle) {
        params.maghribAngle.reset();
        try {
            astro::PrayerTimes::utc(at, componentsOf(date), params);
            return NoTimesCause::maghribAngle;
        } catch (const std::invalid_argument&) {
        }
    }
    return NoTimesCause::asr;
}

NextPrayer nextPrayer(const QDateTime& now, const PrayerDay& today, const PrayerDay& tomorrow)
{
    if (const std::optional<NextPrayer> next = firstPrayerAfter(now, today))
        return *next;
    if (const std::optional<NextPrayer> next = firstPrayerAfter(now, tomorrow))
        return *next;
    return {tomorrow.at(Prayer::fajr), Prayer::fajr};
}

}  // namespace velu
