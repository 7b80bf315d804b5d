/*
 * Turns a moment into a day string and measures activity between successive update calls, where a
 * call closes the interval the last one opened.
 */
#include "features/quran/domain/quran_activity.h"

namespace velu {

QString activityDay(const QDateTime& moment)
{
    const QDate date = moment.date();
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

std::optional<std::pair<int, ActivityMeter::Duration>> ActivityMeter::update(std::optional<int> key,
                                                                             const QDateTime& now)
{
    const std::optional<int> previousKey = m_key;
    const std::optional<QDateTime> previousStart = m_start;
    m_key = key;
    m_start = key ? std::optional<QDateTime>(now) : std::nullopt;
    if (!previousKey || !previousStart)
        return std::nullopt;
    // With a cap of 60000 ms, updates 90000 ms apart credit 60000 to the earlier key; a clock set
    // back credits nothing, though the new interval has already begun.
    const Duration elapsed(now.toMSecsSinceEpoch() - previousStart->toMSecsSinceEpoch());
    if (elapsed <= Duration::zero())
        return std::nullopt;
    return std::make_pair(*previousKey, std::min(elapsed, m_cap));
}

}  // namespace velu
