/*
 * Does calendar arithmetic in UTC: leap years, dates with out-of-range fields, and rounding to the
 * minute.
 */
#include "features/prayer_times/astronomy/data/calendar_util.h"

#include "features/prayer_times/astronomy/data/date_components.h"

#include <QTimeZone>

namespace velu::astronomy::CalendarUtil {

bool isLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

QDateTime resolveTime(int year, int month, int day)
{
    // Normalise month overflow by hand; QDate rejects out-of-range fields.
    const int monthIndex = year * 12 + (month - 1);
    // Division truncates toward zero, so negative indexes are shifted to round down. Month 0 of
    // 2024 has index 24287, giving year 2023 and month 12.
    const int y = monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12;
    const int m = monthIndex - y * 12 + 1;
    const QDate first(y, m, 1);
    // Counting from the first lets day 0 mean the last day of the previous month.
    return QDateTime(first.addDays(day - 1), QTime(0, 0), Qt::UTC);
}

QDateTime resolveTimeByDateComponents(const DateComponents& components)
{
    return resolveTime(components.year, components.month, components.day);
}

QDateTime roundedMinute(const QDateTime& date)
{
    const qint64 ms = date.toMSecsSinceEpoch();
    // Rounds down before the epoch too: -1 ms becomes second -1, not 0.
    const qint64 secs = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    // The double remainder stays within 0 to 59 for negative seconds as well.
    qint64 minuteStart = secs - ((secs % 60) + 60) % 60;
    if (secs - minuteStart >= 30)
        minuteStart += 60;
    return QDateTime::fromSecsSinceEpoch(minuteStart, Qt::UTC);
}

}  // namespace velu::astronomy::CalendarUtil
