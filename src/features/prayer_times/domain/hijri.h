#pragma once

#include <QDate>
#include <QDateTime>

#include <optional>

namespace velu {

// A date of the Umm al-Qura calendar; month 9 is Ramadan.
struct HijriDate {
    int day = 0;
    int month = 0;
    int year = 0;

    friend bool operator==(const HijriDate&, const HijriDate&) = default;
};

// The Umm al-Qura date of a civil date; none when the converter fails, so that a
// conversion problem never stops what depends on it.
std::optional<HijriDate> hijriFor(const QDate& date);
// Only the year, month and day of the date-time as expressed count.
std::optional<HijriDate> hijriFor(const QDateTime& date);

// False when the conversion fails.
bool isRamadan(const QDate& date);

// Loads the converter's data (ICU's calendar and zone tables, shared by every
// thread) on a pool thread, so the first date the UI thread converts costs
// little. Returns at once; converting meanwhile is safe.
void prepareHijriConverter();

}  // namespace velu
