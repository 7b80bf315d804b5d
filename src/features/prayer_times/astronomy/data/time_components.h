#pragma once

#include <QDateTime>

#include <cstdint>

namespace velu::astronomy {

// Whole hours, minutes and seconds of a fractional number of hours. Hours may lie
// outside 0..23: placing them on a date rolls over into the neighbouring days.
struct TimeComponents {
    std::int64_t hours = 0;
    std::int64_t minutes = 0;
    std::int64_t seconds = 0;

    // Throws std::invalid_argument "value should not be infinite or NaN".
    static TimeComponents fromDouble(double value);

    // The UTC date-time of date's year, month and day (taken at 0h UT) plus these components.
    QDateTime dateComponents(const QDateTime& date) const;
};

}  // namespace velu::astronomy
