/*
 * Stores bookmarks and the last read verse, and turns their table rows back into verse addresses
 * for watchers. Writes are coroutines that stamp the row from the injected clock; reads are
 * standing watches whose callbacks receive the converted value. The two classes share no state
 * beyond the database they are given.
 */
#include "features/quran/data/bookmarks_repository.h"

namespace velu {

BookmarksRepository::BookmarksRepository(AppDatabasePtr database, UtcClock clock)
    : m_database(std::move(database)), m_clock(std::move(clock))
{
}

QueryWatch BookmarksRepository::watchAll(std::function<void(const QList<Bookmark>&)> onData,
                                         std::function<void(std::exception_ptr)> onError) const
{
    const Bookmarks& b = m_database->bookmarks();
    // The id settles the order of bookmarks with equal times, so the list does not shuffle between
    // two deliveries.
    return m_database->select(b)
        .orderBy({b.createdAt.desc(), b.id.desc()})
        .watch(
            [onData = std::move(onData)](const QList<BookmarkRow>& rows) {
                QList<Bookmark> out;
                out.reserve(rows.size());
                for (const BookmarkRow& row : rows)
                    out.append(Bookmark{AyahRef{int(row.surah), int(row.ayah)}});
                onData(out);
            },
            std::move(onError));
}

QCoro::Task<void> BookmarksRepository::add(AyahRef ref)
{
    // A local copy keeps the database alive until the write ends, even if the repository is
    // destroyed during the suspension.
    const auto database = m_database;
    // Adding 2:255 twice leaves the first row untouched, so the verse also keeps its place in the
    // newest-first list.
    co_await database->insert(database->bookmarks(), BookmarksCompanion::insert(ref.surah, ref.ayah, m_clock()),
                              InsertMode::InsertOrIgnore);
}

QCoro::Task<void> BookmarksRepository::remove(AyahRef ref)
{
    const auto database = m_database;
    const Bookmarks& b = database->bookmarks();
    co_await database->deleteFrom(b).where(b.surah.equals(ref.surah) && b.ayah.equals(ref.ayah)).go();
}

ReadingProgressRepository::ReadingProgressRepository(AppDatabasePtr database, UtcClock clock)
    : m_database(std::move(database)), m_clock(std::move(clock))
{
}

QCoro::Task<void> ReadingProgressRepository::save(AyahRef ref)
{
    const auto database = m_database;
    // The conflict with the existing row turns the insert into an update: saving 2:255 and then
    // 3:1 leaves only 3:1, with the later time.
    co_await database->insertOnConflictUpdate(database->readingProgress(),
                                              ReadingProgressCompanion::insert(ref.surah, ref.ayah, m_clock()));
}

QueryWatch ReadingProgressRepository::watch(std::function<void(const std::optional<AyahRef>&)> onData,
                                            std::function<void(std::exception_ptr)> onError) const
{
    // No filter or order is needed, since the table holds a single row.
    return m_database->select(m_database->readingProgress())
        .watchSingleOrNull(
            [onData = std::move(onData)](const std::optional<ReadingProgressRow>& row) {
                onData(row ? std::optional<AyahRef>(AyahRef{int(row->surah), int(row->ayah)}) : std::nullopt);
            },
            std::move(onError));
}

}  // namespace velu
