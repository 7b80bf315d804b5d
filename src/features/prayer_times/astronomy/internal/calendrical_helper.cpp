#include "features/prayer_times/astronomy/internal/calendrical_helper.h"

#include <QTimeZone>

#include <cmath>
#include <cstdint>

namespace velu::astronomy::CalendricalHelper {

double julianDay(int year, int month, int day, double hours)
{
    const std::int64_t y = month > 2 ? year : year - 1;
    const std::int64_t m = month > 2 ? month : month + 12;
    const double d = day + hours / 24.0;
    const std::int64_t a = y / 100;
    // Meeus: B = 2 - A + INT(A / 4). Truncating the whole of 2 - A + A / 4.0 instead
    // would put dates before March 2000 and after February 2100 a day off.
    const std::int64_t b = 2 - a + a / 4;
    const auto i0 = static_cast<std::int64_t>(std::trunc(365.25 * static_cast<double>(y + 4716)));
    const auto i1 = static_cast<std::int64_t>(std::trunc(30.6001 * static_cast<double>(m + 1)));
    return static_cast<double>(i0) + static_cast<double>(i1) + d + static_cast<double>(b) - 1524.5;
}

double julianDayByDate(const QDateTime& date)
{
    const QDateTime utc = date.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    return julianDay(d.year(), d.month(), d.day(), t.hour() + t.minute() / 60.0);
}

double julianCentury(double julianDay)
{
    return (julianDay - 2451545.0) / 36525.0;
}

}  // namespace velu::astronomy::CalendricalHelper
