#pragma once

// The Quran reader's tables of the user database: bookmarks, the last-read
// verse and reading/listening time.
#include "data/db/table.h"

namespace velu {

#define VELU_BOOKMARKS_COLUMNS(X)                  \
    X(id, "id", Integer, NotNull, autoIncrement()) \
    X(surah, "surah", Integer, NotNull, plain())   \
    X(ayah, "ayah", Integer, NotNull, plain())     \
    X(createdAt, "created_at", DateTime, NotNull, plain())

VELU_ROW(BookmarkRow, VELU_BOOKMARKS_COLUMNS)
struct BookmarksCompanion {
    VELU_COMPANION_FIELDS(BookmarksCompanion, VELU_BOOKMARKS_COLUMNS, NoRowid)
    // id left out: SQLite assigns the next key.
    static BookmarksCompanion insert(qint64 surah, qint64 ayah, const QDateTime& createdAt);
};
VELU_TABLE(Bookmarks, "bookmarks", BookmarkRow, BookmarksCompanion, VELU_BOOKMARKS_COLUMNS,
           .uniqueKeys = {{"surah", "ayah"}})

#define VELU_READING_PROGRESS_COLUMNS(X)         \
    X(id, "id", Integer, NotNull, plain())       \
    X(surah, "surah", Integer, NotNull, plain()) \
    X(ayah, "ayah", Integer, NotNull, plain())   \
    X(updatedAt, "updated_at", DateTime, NotNull, plain())

VELU_ROW(ReadingProgressRow, VELU_READING_PROGRESS_COLUMNS)
struct ReadingProgressCompanion {
    VELU_COMPANION_FIELDS(ReadingProgressCompanion, VELU_READING_PROGRESS_COLUMNS, NoRowid)
    // The table holds at most one row: this always writes id 1.
    static ReadingProgressCompanion insert(qint64 surah, qint64 ayah, const QDateTime& updatedAt);
};
VELU_TABLE(ReadingProgress, "reading_progress", ReadingProgressRow, ReadingProgressCompanion,
           VELU_READING_PROGRESS_COLUMNS, .primaryKey = {"id"})

#define VELU_QURAN_ACTIVITY_COLUMNS(X)             \
    X(day, "day", Text, NotNull, plain())          \
    X(surah, "surah", Integer, NotNull, plain())   \
    X(kind, "kind", Integer, NotNull, plain())     \
    X(millis, "millis", Integer, NotNull, plain()) \
    X(lastAt, "last_at", DateTime, NotNull, plain())

VELU_ROW(QuranActivityRow, VELU_QURAN_ACTIVITY_COLUMNS)
struct QuranActivityCompanion {
    VELU_COMPANION_FIELDS(QuranActivityCompanion, VELU_QURAN_ACTIVITY_COLUMNS, WithRowid)
    static QuranActivityCompanion insert(const QString& day, qint64 surah, qint64 kind, qint64 millis,
                                         const QDateTime& lastAt);
    // The expression form: millis and last_at set to SQL expressions (the
    // update part of the per-interval upsert).
    static ColumnAssignments custom(const Expr& millis, const Expr& lastAt);
};
VELU_TABLE(QuranActivity, "quran_activity", QuranActivityRow, QuranActivityCompanion, VELU_QURAN_ACTIVITY_COLUMNS,
           .primaryKey = {"day", "surah", "kind"})

}  // namespace velu
