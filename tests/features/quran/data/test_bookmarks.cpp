/*
 * Checks bookmarks and reading progress against a database in a temporary folder. Each case starts
 * with a new database and two repositories that share it and take the time from m_now. Writes are
 * tasks run to their end; reads come from watches, whose callbacks deliver later, so the cases
 * wait for them in the event loop. The last two cases look at the same data through the providers.
 */
#include "core/platform/standard_folders.h"
#include "features/quran/application/reading_progress.h"
#include "support/run_task.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace velu;
using test::runTask;

namespace {

QDateTime at(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// Keeps the order of the list, since the cases compare order as well as content.
QList<AyahRef> refsOf(const QList<Bookmark>& list)
{
    QList<AyahRef> out;
    for (const Bookmark& b : list)
        out.append(b.ref);
    return out;
}

// The latest list a watch delivered.
struct Latest {
    std::optional<QList<Bookmark>> list;
    int deliveries = 0;
};

}  // namespace

class BookmarksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The standard folders must point into the temporary directory before the database is made.
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        setStandardFolders(StandardFolders::under(m_root->path()));
        m_db = std::make_shared<AppDatabase>();
        m_now = at(1000);
        // The clock reads m_now at the moment it is called, so a case sets the time of its next
        // write by assigning m_now.
        m_bookmarks = std::make_unique<BookmarksRepository>(m_db, [this] { return m_now; });
        m_progress = std::make_unique<ReadingProgressRepository>(m_db, [this] { return m_now; });
    }
    void cleanup()
    {
        // The repositories go before the database they use. The restart case also calls this by
        // hand, so it must work when a repository is already null.
        m_bookmarks.reset();
        m_progress.reset();
        // Closed explicitly, because releasing this pointer ends the database only if nobody else
        // shares it.
        m_db->close();
        m_db.reset();
    }

    // A second add of the same verse keeps the first row and its place.
    void addingTwiceKeepsTheFirst()
    {
        runTask(m_bookmarks->add({2, 255}));
        m_now = at(2000);
        runTask(m_bookmarks->add({1, 1}));
        m_now = at(3000);
        runTask(m_bookmarks->add({2, 255}));
        // The newest comes first: 1:1 has the time 2000 and 2:255 still has 1000. Had the second
        // add moved its time to 3000, 2:255 would lead.
        QCOMPARE(refsOf(all()), (QList<AyahRef>{{1, 1}, {2, 255}}));
        const Bookmarks& b = m_db->bookmarks();
        const auto row = runTask(m_db->select(b).where(b.surah.equals(2)).getSingle());
        QCOMPARE(row.createdAt, at(1000).toLocalTime());
    }

    // Bookmarks made in the same second: the larger id first.
    void sameSecondTiesByIdDescending()
    {
        // m_now stays at 1000 for all three adds, so only the id can decide the order, and the
        // verse added last comes first.
        runTask(m_bookmarks->add({3, 1}));
        runTask(m_bookmarks->add({4, 2}));
        runTask(m_bookmarks->add({5, 3}));
        QCOMPARE(refsOf(all()), (QList<AyahRef>{{5, 3}, {4, 2}, {3, 1}}));
    }

    void removingAbsentVerseChangesNothing()
    {
        runTask(m_bookmarks->add({36, 1}));
        // No row matches 36:2; the task still ends without an error.
        runTask(m_bookmarks->remove({36, 2}));
        QCOMPARE(refsOf(all()), (QList<AyahRef>{{36, 1}}));
        runTask(m_bookmarks->remove({36, 1}));
        QVERIFY(all().isEmpty());
    }

    // None on a fresh database, then the saved verse; a second save replaces the one row.
    void progressHoldsTheLatestSave()
    {
        // The outer optional tells whether the watch has answered, the inner one whether a verse
        // is saved. It is declared before the watch because the callback writes to it by
        // reference.
        std::optional<std::optional<AyahRef>> latest;
        QueryWatch watch = m_progress->watch([&](const std::optional<AyahRef>& r) { latest = r; });
        QTRY_VERIFY(latest.has_value());
        QCOMPARE(*latest, std::nullopt);
        runTask(m_progress->save({18, 10}));
        // The watch may deliver after save has finished, so the check is repeated while events are
        // processed.
        QTRY_COMPARE(*latest, std::optional<AyahRef>(AyahRef{18, 10}));
        runTask(m_progress->save({67, 3}));
        QTRY_COMPARE(*latest, std::optional<AyahRef>(AyahRef{67, 3}));
        QCOMPARE(runTask(m_db->select(m_db->readingProgress()).get()).size(), 1);
    }

    // What was written is there after the database is opened again.
    void bookmarksAndProgressSurviveARestart()
    {
        runTask(m_bookmarks->add({2, 1}));
        runTask(m_progress->save({2, 7}));
        // Closes the first database, so the values read below must come from disk. The new m_db is
        // closed by the regular cleanup after the case.
        cleanup();
        m_db = std::make_shared<AppDatabase>();
        ReadingProgressRepository progress(m_db, [] { return at(5); });
        m_bookmarks = std::make_unique<BookmarksRepository>(m_db, [] { return at(5); });
        QCOMPARE(refsOf(all()), (QList<AyahRef>{{2, 1}}));
        std::optional<std::optional<AyahRef>> latest;
        QueryWatch watch = progress.watch([&](const std::optional<AyahRef>& r) { latest = r; });
        QTRY_VERIFY(latest.has_value());
        QCOMPARE(*latest, std::optional<AyahRef>(AyahRef{2, 7}));
    }

    // The providers follow the table; the set is empty until the list is there.
    void providersFollowTheTable()
    {
        Scope scope({appDatabaseProvider.overrideWithValue(m_db)});
        // Both reads happen before the event loop runs, so the list is still loading while the
        // derived set already answers as empty.
        QVERIFY(scope.read(bookmarkedRefsProvider).isEmpty());
        QVERIFY(scope.read(bookmarksProvider).isLoading());
        runTask(scope.read(bookmarksRepositoryProvider)->add({112, 1}));
        QTRY_COMPARE(scope.read(bookmarkedRefsProvider), (QSet<AyahRef>{{112, 1}}));
        runTask(scope.read(bookmarksRepositoryProvider)->remove({112, 1}));
        QTRY_VERIFY(scope.read(bookmarkedRefsProvider).isEmpty());
        runTask(scope.read(readingProgressRepositoryProvider)->save({1, 5}));
        // valueOr turns loading and failure into no verse, so the check simply waits until 1:5
        // arrives.
        QTRY_COMPARE(scope.read(readingProgressProvider).valueOr(std::nullopt), std::optional<AyahRef>(AyahRef{1, 5}));
    }

    // A database that cannot be opened: the list fails, the set stays empty.
    void failedListGivesAnEmptySet()
    {
        QFile blocker(m_root->filePath("blocked"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A plain file sits at the path given to the database, so opening it fails.
        auto broken = std::make_shared<AppDatabase>(AppDatabase::Settings{m_root->filePath("blocked")});
        Scope scope({appDatabaseProvider.overrideWithValue(broken)});
        // The set is checked twice: here before the failure is known, and again once the list has
        // its error.
        QVERIFY(scope.read(bookmarkedRefsProvider).isEmpty());
        QTRY_VERIFY(scope.read(bookmarksProvider).hasError());
        QVERIFY(scope.read(bookmarkedRefsProvider).isEmpty());
        // cleanup closes only m_db, so this second database is closed here.
        broken->close();
    }

private:
    // Turns a watch into a single read: waits up to 5 seconds for the first list and drops the
    // watch on return. After a timeout the case is marked failed and an empty list goes back, so
    // the caller continues.
    QList<Bookmark> all()
    {
        std::optional<QList<Bookmark>> list;
        QueryWatch watch = m_bookmarks->watchAll([&](const QList<Bookmark>& l) { list = l; });
        // Fails the case (not the whole program) when the watch never answers.
        if (!QTest::qWaitFor([&] { return list.has_value(); }, 5000))
            QTest::qFail("no bookmark list came", __FILE__, __LINE__);
        return list.value_or(decltype(list)::value_type());
    }

    std::unique_ptr<QTemporaryDir> m_root;
    AppDatabasePtr m_db;
    QDateTime m_now;
    std::unique_ptr<BookmarksRepository> m_bookmarks;
    std::unique_ptr<ReadingProgressRepository> m_progress;
};

QTEST_GUILESS_MAIN(BookmarksTest)
#include "test_bookmarks.moc"
