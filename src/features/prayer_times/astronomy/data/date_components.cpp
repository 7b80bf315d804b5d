/*
 * Takes the calendar date as the date-time expresses it, without converting to UTC.
 */
#include "features/prayer_times/astronomy/data/date_components.h"

namespace velu::astronomy {

DateComponents DateComponents::from(const QDateTime& date)
{
    const QDate d = date.date();
    return {d.year(), d.month(), d.day()};
}

}  // namespace velu::astronomy
