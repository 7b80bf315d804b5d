/*
 * Runs the application's own prayer-time calculation day by day to find where a polar season
 * begins, and turns that date into the moments tests start from.
 */
#include "support/polar_places.h"

#include "features/prayer_times/domain/prayer_day.h"

#include <QTimeZone>

namespace velu::test {

const Place kTromso{"Tromsø", QStringLiteral("ترومسو"), "Norway", 69.6492, 18.9553, "Europe/Oslo", false};
const Place kMurmansk{"Murmansk", QStringLiteral("مورمانسك"), "Russia", 68.9792, 33.0925, "Europe/Moscow", false};
const Place kOulu{"Oulu", QStringLiteral("أولو"), "Finland", 65.0121, 25.4651, "Europe/Helsinki", false};
const Place kNowhere{"Nowhere", std::nullopt, "Nowhere", 10.0, 10.0, "Nowhere/Atlantis", false};

QDate lastDayWithTimes(const Place& place, QDate from)
{
    // At most 90 days are tried: from 1 November the last is 29 January. With no match the date is
    // null.
    for (QDate day = from; day < from.addDays(90); day = day.addDays(1)) {
        if (prayerDaysFrom(2, QDateTime(day, QTime(10, 0), QTimeZone::utc()), place, {}).size() == 1)
            return day;
    }
    return {};
}

QDateTime eveningBeforePolarNight(const Place& place)
{
    const QDate day = lastDayWithTimes(place, QDate(2026, 11, 1));
    return prayerDaysFrom(1, QDateTime(day, QTime(10, 0), QTimeZone::utc()), place, {})
        .value(0)
        .at(Prayer::isha)
        .addSecs(60);
}

QDateTime morningBeforeMidnightSun(const Place& place)
{
    // 08:00 UTC is 10:00 summer time in Tromsø, still ahead of dhuhr there.
    return QDateTime(lastDayWithTimes(place, QDate(2026, 5, 1)), QTime(8, 0), QTimeZone::utc());
}

}  // namespace velu::test
