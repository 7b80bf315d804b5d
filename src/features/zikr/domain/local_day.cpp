/*
 * Does calendar arithmetic on plain year, month and day fields by turning them into a count of
 * days since 1970 and back. sysDays is the way in and fromSysDays the way out, so dates that make
 * the trip come back with in-range fields even when the input had none. tryParse and toString skip
 * it and work on the raw fields.
 */
#include "features/zikr/domain/local_day.h"

#include <QRegularExpression>

namespace velu {

namespace {

using namespace std::chrono;

// Month and year carried into range (month 13 → January of the next year).
year_month normalisedMonth(int y, int m)
{
    // Months are shifted to start at 0 so that division gives the year carry. The negative branch
    // rounds away from zero because C++ division truncates: month 0 gives zeroBased -1 and carry
    // -1, December of the year before.
    const int zeroBased = m - 1;
    const int carry = zeroBased >= 0 ? zeroBased / 12 : -((-zeroBased + 11) / 12);
    return year_month(year(y + carry), month(unsigned(zeroBased - carry * 12 + 1)));
}

}  // namespace

std::optional<LocalDay> LocalDay::tryParse(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return LocalDay{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
}

LocalDay LocalDay::fromSysDays(sys_days days)
{
    const year_month_day ymd(days);
    return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))};
}

sys_days LocalDay::sysDays() const
{
    // The day is an offset from the first of the month, so an overlong one runs on: 2023-02-30 is
    // 1 February plus 29 days, 2 March.
    const year_month ym = normalisedMonth(year, month);
    return sys_days(ym / std::chrono::day(1)) + days(day - 1);
}

QDate LocalDay::toDate() const
{
    const LocalDay n = fromSysDays(sysDays());
    return QDate(n.year, n.month, n.day);
}

LocalDay LocalDay::plusDays(int n) const
{
    return fromSysDays(sysDays() + days(n));
}

int LocalDay::daysUntil(const LocalDay& other) const
{
    return int((other.sysDays() - sysDays()).count());
}

int LocalDay::weekday() const
{
    return int(std::chrono::weekday(sysDays()).iso_encoding());
}

int LocalDay::epochDay() const
{
    return int(sysDays().time_since_epoch().count());
}

QString LocalDay::toString() const
{
    return QStringLiteral("%1-%2-%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

LocalDay localDay(const QDateTime& instant, const QTimeZone& zone)
{
    return LocalDay::fromDate(instant.toTimeZone(zone).date());
}

int daysInMonth(int y, int m)
{
    const year_month ym = normalisedMonth(y, m);
    return int(unsigned((ym / last).day()));
}

}  // namespace velu
