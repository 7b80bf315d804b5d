#pragma once

#include "features/prayer_times/domain/place.h"
#include "features/prayer_times/domain/prayer.h"
#include "features/prayer_times/domain/prayer_settings.h"

#include <QDateTime>
#include <QList>
#include <QMap>

#include <optional>

namespace velu {

// One calculated day at a place.
struct PrayerDay {
    // Midnight in the device's zone of the calendar date as seen at the place; only
    // its year, month and day carry meaning.
    QDateTime date;
    // Each time in UTC with the user's offset added, in Prayer order.
    QMap<Prayer, QDateTime> times;

    QDateTime at(Prayer prayer) const { return times.value(prayer); }
    friend bool operator==(const PrayerDay&, const PrayerDay&) = default;
};

struct NextPrayer {
    QDateTime atUtc;
    Prayer prayer = Prayer::fajr;

    friend bool operator==(const NextPrayer&, const NextPrayer&) = default;
};

// The days from today at the place (now converted to the place's zone) onwards.
// A day on which the sun does not rise or set at the place is left out, so the list
// may be shorter than count (even empty in a polar night); the other days are still
// there, in order. Throws LocationNotFoundException for a zone the database lacks.
QList<PrayerDay> prayerDaysFrom(int count, const QDateTime& now, const Place& place, const PrayerSettings& settings);

// Why a day that prayerDaysFrom leaves out has no times.
enum class NoTimesCause {
    // The sun does not rise or does not set that day (or rise the next morning).
    sun,
    // It rises and sets, but never sinks as far below the horizon as the
    // method's Maghrib angle (4.5° for Tehran on summer nights in the far north).
    maghribAngle,
    // It rises and sets, but does not reach the Asr altitude in the afternoon.
    asr,
};
// The cause for `date` at the place; the zone is not read.
NoTimesCause noTimesCause(const QDate& date, const Place& place, const PrayerSettings& settings);

// The first of today's and then tomorrow's times, sunrise skipped, strictly after
// now; tomorrow's fajr when there is none.
NextPrayer nextPrayer(const QDateTime& now, const PrayerDay& today, const PrayerDay& tomorrow);
// The first of the day's times, sunrise skipped, strictly after now; none after
// its isha.
std::optional<NextPrayer> firstPrayerAfter(const QDateTime& now, const PrayerDay& day);

}  // namespace velu
