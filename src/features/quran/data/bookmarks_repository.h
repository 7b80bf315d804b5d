#pragma once

#include "data/db/app_database.h"
#include "features/quran/domain/bookmark.h"

#include <QDateTime>

#include <functional>
#include <optional>

namespace velu {

// The current time, read when a row is written.
using UtcClock = std::function<QDateTime()>;

// The bookmarked verses in the "bookmarks" table (one row per verse). Writes
// complete when the row is on disk; watchers hear of them after the commit.
class BookmarksRepository {
public:
    BookmarksRepository(AppDatabasePtr database, UtcClock clock);

    // Every bookmark, newest first (created_at, then id, descending), now and
    // again after every write to the table.
    QueryWatch watchAll(std::function<void(const QList<Bookmark>&)> onData,
                        std::function<void(std::exception_ptr)> onError = {}) const;
    // Bookmarks the verse; a verse already bookmarked keeps its row and time.
    QCoro::Task<void> add(AyahRef ref);
    // Removes the verse's bookmark; nothing happens when there is none.
    QCoro::Task<void> remove(AyahRef ref);

private:
    AppDatabasePtr m_database;
    UtcClock m_clock;
};

// The last read verse: the single row (id 1) of "reading_progress".
class ReadingProgressRepository {
public:
    ReadingProgressRepository(AppDatabasePtr database, UtcClock clock);

    // Writes the row (insert, or update on its key).
    QCoro::Task<void> save(AyahRef ref);
    // The saved verse, or none before the first save, now and after every write.
    QueryWatch watch(std::function<void(const std::optional<AyahRef>&)> onData,
                     std::function<void(std::exception_ptr)> onError = {}) const;

private:
    AppDatabasePtr m_database;
    UtcClock m_clock;
};

}  // namespace velu
