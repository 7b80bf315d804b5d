/*
 * Splits fractional hours into whole components and places them on a date in UTC.
 */
#include "features/prayer_times/astronomy/data/time_components.h"

#include "features/prayer_times/astronomy/data/calendar_util.h"
#include "features/prayer_times/astronomy/data/date_components.h"

#include <cmath>
#include <stdexcept>

namespace velu::astronomy {

TimeComponents TimeComponents::fromDouble(double value)
{
    // Checked first because converting a non-finite double to an integer is undefined.
    if (!std::isfinite(value))
        throw std::invalid_argument("value should not be infinite or NaN");
    // Rounding down leaves the sign on the hours alone: -0.5 becomes -1 hour and 30 minutes, which
    // still adds up to half an hour before midnight.
    const double hours = std::floor(value);
    const double minutes = std::floor((value - hours) * 60);
    // Multiplied by 60 twice, in this order, so that the floor sees the same double
    // on every platform.
    const double seconds = std::floor((value - (hours + minutes / 60)) * 60 * 60);
    return {static_cast<std::int64_t>(hours), static_cast<std::int64_t>(minutes), static_cast<std::int64_t>(seconds)};
}

QDateTime TimeComponents::dateComponents(const QDateTime& date) const
{
    const QDateTime midnight = CalendarUtil::resolveTimeByDateComponents(DateComponents::from(date));
    // Adding seconds carries over days: 25.5 hours lands at 01:30 on the following day.
    return midnight.addSecs(hours * 3600 + minutes * 60 + seconds);
}

}  // namespace velu::astronomy
