#pragma once

#include "features/prayer_times/domain/prayer.h"
#include "features/quran/domain/ayah_ref.h"
#include "features/zikr/domain/local_day.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <variant>

namespace velu {

// The sources an item can say: a Quran range within one surah, a common phrase,
// the user's own text, a picture (path relative to the documents folder) or a
// dua of a library (its key).
struct QuranRangeSource {
    AyahRef from;
    AyahRef to;
    friend bool operator==(const QuranRangeSource&, const QuranRangeSource&) = default;
    // Ordered so that a range can key a provider family.
    friend auto operator<=>(const QuranRangeSource&, const QuranRangeSource&) = default;
};
struct PhraseSource {
    QString text;
    friend bool operator==(const PhraseSource&, const PhraseSource&) = default;
};
struct CustomTextSource {
    QString text;
    friend bool operator==(const CustomTextSource&, const CustomTextSource&) = default;
};
struct ImageSource {
    QString path;
    friend bool operator==(const ImageSource&, const ImageSource&) = default;
};
struct LibrarySource {
    QString key;
    friend bool operator==(const LibrarySource&, const LibrarySource&) = default;
};

// What one item says, with the text that identifies its content.
class ZikrSource {
public:
    using Kind = std::variant<QuranRangeSource, PhraseSource, CustomTextSource, ImageSource, LibrarySource>;

    ZikrSource(QuranRangeSource s) : m_kind(std::move(s)) {}  // NOLINT: implicit on purpose
    ZikrSource(PhraseSource s) : m_kind(std::move(s)) {}      // NOLINT
    ZikrSource(CustomTextSource s) : m_kind(std::move(s)) {}  // NOLINT
    ZikrSource(ImageSource s) : m_kind(std::move(s)) {}       // NOLINT
    ZikrSource(LibrarySource s) : m_kind(std::move(s)) {}     // NOLINT

    // "q:2:255-2:257", "p:" + text, "c:" + text, "i:" + path, "l:" + key.
    QString signature() const;
    // The stored kind name: "quran", "phrase", "custom", "image" or "library".
    QString storageKind() const;

    const Kind& kind() const { return m_kind; }
    template <class T>
    const T* as() const
    {
        return std::get_if<T>(&m_kind);
    }

    friend bool operator==(const ZikrSource&, const ZikrSource&) = default;

private:
    Kind m_kind;
};

struct ZikrItem {
    ZikrSource source;
    int repeat = 1;
    friend bool operator==(const ZikrItem&, const ZikrItem&) = default;
};

enum class ZikrRepeat { daily, weekly, monthly, once };

QString zikrRepeatName(ZikrRepeat repeat);
// An unknown name reads as daily.
ZikrRepeat zikrRepeatByName(const QString& name);

// A reminder tied to a prayer: negative minutes before it, positive after it.
struct PrayerAnchor {
    Prayer prayer = Prayer::fajr;
    int minutes = 0;

    // "fajr:-10;maghrib:0"; the empty list gives the empty text.
    static QString encodeAll(const QList<PrayerAnchor>& anchors);
    // Parts that are not "<prayer>:<signed integer>" are skipped.
    static QList<PrayerAnchor> decodeAll(const QString& text);

    friend bool operator==(const PrayerAnchor&, const PrayerAnchor&) = default;
};

inline size_t qHash(const PrayerAnchor& anchor, size_t seed = 0) noexcept
{
    return qHashMulti(seed, int(anchor.prayer), anchor.minutes);
}

// Which days a zikr is due, how often, and when it reminds.
struct ZikrSchedule {
    QList<PrayerAnchor> prayerReminders;
    ZikrRepeat repeat = ZikrRepeat::daily;
    int interval = 1;                // every n-th day, week or month; below 1 counts as 1
    QSet<int> weekdays;              // 1 (Monday) .. 7 (Sunday); empty: the start's weekday
    std::optional<int> occurrences;  // ends after this many due days
    LocalDay start;
    std::optional<LocalDay> end;
    int timesPerDay = 1;
    QList<int> reminderMinutes;  // minutes after local midnight

    bool isActiveOn(const LocalDay& day) const;

    friend bool operator==(const ZikrSchedule&, const ZikrSchedule&) = default;
};

struct Zikr {
    qint64 id = 0;  // 0: not stored yet
    QString name;
    QList<ZikrItem> items;
    std::optional<ZikrSchedule> schedule;

    int totalCount() const;

    friend bool operator==(const Zikr&, const Zikr&) = default;
};

// How many of the completion instants fall on the day in the zone.
int completionsOn(const LocalDay& day, const QList<QDateTime>& completions, const QTimeZone& zone);
// Completions still owed today (0 on a day that is not due, never negative).
int remainingToday(const ZikrSchedule& schedule, const QList<QDateTime>& completions, const QDateTime& now,
                   const QTimeZone& zone);

struct MonthGrid {
    QList<LocalDay> days;
    int leadingBlanks = 0;  // empty cells before day 1 in weeks that start on Monday
};
MonthGrid monthGrid(int year, int month);

// The run of consecutive completed days ending today, or yesterday when today
// has none yet.
int zikrStreak(const QSet<LocalDay>& days, const LocalDay& today);

}  // namespace velu
