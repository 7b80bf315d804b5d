/*
 * Declares three tables, each from one column list that its row, companion and table macros share:
 * the zikrs, the items that make them up and a log of completions. Items and completions point to
 * their zikr through zikr_id, and position gives an item its place in the order.
 */
#pragma once

// Zikrs with their schedules, their ordered items and their completions.
// zikr_id holds a zikrs.id by convention only; the repository keeps them together.
#include "data/db/table.h"

namespace velu {

// Defaults are SQL text: 'daily' needs its quotes, the number 1 does not. A row inserted with just
// a name and created_at gets repeat_kind daily, repeat_interval 1 and empty texts for
// reminder_minutes, weekdays and prayer_reminders, while start_day, end_day, times_per_day and
// occurrences are NULL.
#define VELU_ZIKRS_COLUMNS(X)                                               \
    X(id, "id", Integer, NotNull, autoIncrement())                          \
    X(name, "name", Text, NotNull, plain())                                 \
    X(startDay, "start_day", Text, Nullable, plain())                       \
    X(endDay, "end_day", Text, Nullable, plain())                           \
    X(timesPerDay, "times_per_day", Integer, Nullable, plain())             \
    X(reminderMinutes, "reminder_minutes", Text, NotNull, defaultsTo("''")) \
    X(repeatKind, "repeat_kind", Text, NotNull, defaultsTo("'daily'"))      \
    X(repeatInterval, "repeat_interval", Integer, NotNull, defaultsTo("1")) \
    X(weekdays, "weekdays", Text, NotNull, defaultsTo("''"))                \
    X(occurrences, "occurrences", Integer, Nullable, plain())               \
    X(prayerReminders, "prayer_reminders", Text, NotNull, defaultsTo("''")) \
    X(createdAt, "created_at", DateTime, NotNull, plain())

VELU_ROW(ZikrRow, VELU_ZIKRS_COLUMNS)
struct ZikrsCompanion {
    VELU_COMPANION_FIELDS(ZikrsCompanion, VELU_ZIKRS_COLUMNS, NoRowid)
};
VELU_TABLE(Zikrs, "zikrs", ZikrRow, ZikrsCompanion, VELU_ZIKRS_COLUMNS)

#define VELU_ZIKR_ITEMS_COLUMNS(X)                       \
    X(id, "id", Integer, NotNull, autoIncrement())       \
    X(zikrId, "zikr_id", Integer, NotNull, plain())      \
    X(position, "position", Integer, NotNull, plain())   \
    X(kind, "kind", Text, NotNull, plain())              \
    X(surah, "surah", Integer, Nullable, plain())        \
    X(fromAyah, "from_ayah", Integer, Nullable, plain()) \
    X(toAyah, "to_ayah", Integer, Nullable, plain())     \
    X(body, "body", Text, Nullable, plain())             \
    X(repeat, "repeat", Integer, NotNull, plain())

VELU_ROW(ZikrItemRow, VELU_ZIKR_ITEMS_COLUMNS)
struct ZikrItemsCompanion {
    // surah, from_ayah, to_ayah and body all accept NULL, and the column list does not link them
    // to kind, so code reading an item must check which of them are set.
    VELU_COMPANION_FIELDS(ZikrItemsCompanion, VELU_ZIKR_ITEMS_COLUMNS, NoRowid)
    // The source fields (surah, fromAyah, toAyah, body) stay absent.
    static ZikrItemsCompanion insert(qint64 zikrId, qint64 position, const QString& kind, qint64 repeat);
};
// No unique key is declared over zikr_id and position, so keeping the positions of one zikr
// distinct is up to the code that writes the items.
VELU_TABLE(ZikrItems, "zikr_items", ZikrItemRow, ZikrItemsCompanion, VELU_ZIKR_ITEMS_COLUMNS)

#define VELU_ZIKR_COMPLETIONS_COLUMNS(X)            \
    X(id, "id", Integer, NotNull, autoIncrement())  \
    X(zikrId, "zikr_id", Integer, NotNull, plain()) \
    X(completedAt, "completed_at", DateTime, NotNull, plain())

VELU_ROW(ZikrCompletionRow, VELU_ZIKR_COMPLETIONS_COLUMNS)
struct ZikrCompletionsCompanion {
    VELU_COMPANION_FIELDS(ZikrCompletionsCompanion, VELU_ZIKR_COMPLETIONS_COLUMNS, NoRowid)
    static ZikrCompletionsCompanion insert(qint64 zikrId, const QDateTime& completedAt);
};
// No unique key here either: a zikr completed three times has three rows, which differ in id even
// if their times are equal.
VELU_TABLE(ZikrCompletions, "zikr_completions", ZikrCompletionRow, ZikrCompletionsCompanion,
           VELU_ZIKR_COMPLETIONS_COLUMNS)

}  // namespace velu
