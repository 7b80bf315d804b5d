/*
 * Derives values from a QDateTime without changing the caller's object: one function swaps clock
 * fields, the other counts days.
 */
#include "features/prayer_times/astronomy/extensions/datetime.h"

#include <QTimeZone>

namespace velu::astronomy {

QDateTime copyWith(const QDateTime& date, std::optional<int> hour, std::optional<int> minute, std::optional<int> second)
{
    const QTime t = date.time();
    QDateTime result = date;
    // An omitted field keeps its old value; milliseconds carry over too.
    result.setTime(QTime(hour.value_or(t.hour()), minute.value_or(t.minute()), second.value_or(t.second()), t.msec()));
    return result;
}

int dayOfYear(const QDateTime& date)
{
    return date.toUTC().date().dayOfYear();
}

}  // namespace velu::astronomy
