#pragma once

#include <QDateTime>

namespace velu::astronomy {

// A calendar date without time or zone.
struct DateComponents {
    int year = 1970;
    int month = 1;
    int day = 1;

    // The year, month and day of the date-time as it is expressed (its own zone).
    static DateComponents from(const QDateTime& date);
    friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

}  // namespace velu::astronomy
