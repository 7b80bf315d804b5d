#pragma once

#include "features/prayer_times/astronomy/calculation_parameters.h"
#include "features/prayer_times/astronomy/coordinates.h"
#include "features/prayer_times/astronomy/data/date_components.h"

#include <QDateTime>

namespace velu::astronomy {

// The six times of one date at one place, as UTC date-times.
struct PrayerInstants {
    QDateTime fajr;
    QDateTime sunrise;
    QDateTime dhuhr;
    QDateTime asr;
    QDateTime maghrib;
    QDateTime isha;
};

// One day's prayer times. Computing throws std::invalid_argument ("value should not
// be infinite or NaN") when the sun does not rise or set that date or the next, when
// the Asr altitude is never reached, or when a maghrib angle time does not exist.
class PrayerTimes {
public:
    // The times of the date (0h UT of its year, month and day) on whole minutes.
    static PrayerTimes utc(const Coordinates& coordinates, const DateComponents& date,
                           const CalculationParameters& parameters);

    QDateTime fajr;
    QDateTime sunrise;
    QDateTime dhuhr;
    QDateTime asr;
    QDateTime maghrib;
    QDateTime isha;

    // The same times to the second, before the minute adjustments and the rounding.
    PrayerInstants exact;

    Coordinates coordinates;
    CalculationParameters calculationParameters;
    int utcOffsetSeconds = 0;

private:
    PrayerTimes(const Coordinates& coordinates, const QDateTime& date, const CalculationParameters& parameters);
};

}  // namespace velu::astronomy
