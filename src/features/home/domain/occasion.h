#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace velu {

class AppLocalizations;

// The occasions of the small Islamic calendar, in this order.
enum class Occasion { eidFitr, eidAdha, arafah, newYear, friday, ramadan };

// The occasion of a calendar day by its Umm al-Qura date: the two Eids, Arafah
// and the New Year first, then Fridays, then the days of Ramadan.
std::optional<Occasion> occasionOn(const QDate& date);

// The day of Ramadan, or none outside Ramadan.
std::optional<int> ramadanDay(const QDate& date);

struct OccasionCopy {
    QString title;
    QString body;

    friend bool operator==(const OccasionCopy&, const OccasionCopy&) = default;
};

// The words that announce the occasion in the catalogue's language, with numbers
// in the digits of `language`. The reminder form differs only in Ramadan's title.
OccasionCopy occasionCopy(const AppLocalizations& localizations, Occasion occasion, const QDate& date,
                          const QString& language, bool reminder = false);

// Where the occasion leads: Al-Kahf on a Friday, the day's juz in Ramadan, the
// duas otherwise.
QString occasionRoute(Occasion occasion, const QDate& date);

// One occasion reminder: 09:00 of its day as wall-clock fields (no zone).
struct OccasionReminder {
    QDateTime at;
    int id = 0;
    Occasion occasion = Occasion::friday;

    friend bool operator==(const OccasionReminder&, const OccasionReminder&) = default;
};

// 2,100,000,000 + the days from 1970-01-01 to the day, modulo 40000 (never negative).
int occasionReminderId(const QDate& date);
// The occasion reminders' own range, 2,100,000,000..2,100,039,999.
bool isOccasionReminderId(qint64 id);

// The reminders of the 21 days from `from`: every Friday and occasion, and
// Ramadan once, on its first day (also when that day is a Friday).
QList<OccasionReminder> planOccasionReminders(const QDate& from);

// The stored form of a day: year without leading zeros, two-digit month and day.
QString occasionDayKey(const QDate& date);

}  // namespace velu
