#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QTimeZone>

#include <chrono>
#include <compare>
#include <optional>

namespace velu {

// A calendar day with no zone of its own. The fields are kept as given; every
// computation first normalises them through the proleptic Gregorian calendar
// (month 13 is January of the next year, day 0 the last day of the month before).
struct LocalDay {
    int year = 1970;
    int month = 1;
    int day = 1;

    // year·10000 + month·100 + day: equality, hash and order use it.
    int key() const { return year * 10000 + month * 100 + day; }

    // The whole text must be "YYYY-MM-DD" in ASCII digits; no range check.
    static std::optional<LocalDay> tryParse(const QString& text);
    static LocalDay fromSysDays(std::chrono::sys_days days);
    static LocalDay fromDate(const QDate& date) { return {date.year(), date.month(), date.day()}; }

    // The normalised date.
    std::chrono::sys_days sysDays() const;
    QDate toDate() const;

    LocalDay plusDays(int n) const;
    // Whole days from this day to `other`, negative when `other` is earlier.
    int daysUntil(const LocalDay& other) const;
    // 1 (Monday) .. 7 (Sunday).
    int weekday() const;
    // Days since 1970-01-01 (negative before it).
    int epochDay() const;

    int compareTo(const LocalDay& other) const { return key() < other.key() ? -1 : key() > other.key() ? 1 : 0; }
    bool isBefore(const LocalDay& other) const { return key() < other.key(); }
    bool isAfter(const LocalDay& other) const { return key() > other.key(); }

    // "0987-01-05": the year padded to four digits, month and day to two.
    QString toString() const;

    friend bool operator==(const LocalDay& a, const LocalDay& b) { return a.key() == b.key(); }
    friend std::strong_ordering operator<=>(const LocalDay& a, const LocalDay& b) { return a.key() <=> b.key(); }
};

inline size_t qHash(const LocalDay& day, size_t seed = 0) noexcept
{
    return ::qHash(day.key(), seed);
}

// The civil date of an instant in a zone.
LocalDay localDay(const QDateTime& instant, const QTimeZone& zone);

// The number of days in a month of the normalised calendar.
int daysInMonth(int year, int month);

}  // namespace velu
