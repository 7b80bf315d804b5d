/*
 * Runs the application database against a real SQLite file in a temporary folder, new for each
 * test. The earlier tests mostly go through m_db and check what tables, companions, transactions
 * and upserts leave in the file. The later ones first drop m_db so that it does not hold the file,
 * then build the start they need: a provider scope, a lock held by a second connection, a file of
 * garbage, a full disk. Building an AppDatabase does not report a bad start; the error comes out
 * of the first statement, where failureOf picks it up and storeFailureCause sorts it.
 */
#include "core/platform/standard_folders.h"
#include "data/db/app_database.h"
#include "data/db/watch_stream.h"
#include "support/held_database.h"
#include "support/run_task.h"
#include "support/small_disk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <vector>

using namespace velu;
using test::errorAs;
using test::failureOf;
using test::runTask;

namespace {

// Whole seconds in UTC. The comparisons of whole rows below expect the same moment in local time,
// hence their toLocalTime().
QDateTime at(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

QStringList tableNamesInFile(AppDatabase& db)
{
    QStringList names;
    // sqlite_master lists tables in the order they were created, which sorting by rowid brings
    // out. sqlite_sequence is left out because SQLite adds it by itself for AUTOINCREMENT keys.
    const auto rows = runTask(db.customSelect(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence' ORDER BY rowid"));
    for (const SqlRow& r : rows)
        names << r.read<QString>("name");
    return names;
}

// Numbers the texts from 1 to count and puts the prefix before the number, so a body tells which
// installation it came from: the prefix "new " gives "new 7" for ayah 7.
QList<TranslationAyatCompanion> packTexts(const QString& key, const QString& prefix, int count)
{
    QList<TranslationAyatCompanion> rows;
    for (int i = 1; i <= count; ++i)
        rows << TranslationAyatCompanion{
            .packKey = key, .ayahId = i, .body = prefix + QString::number(i), .footnotes = ""};
    return rows;
}

// The pack installation as the translations repository runs it.
QCoro::Task<void> installPack(AppDatabase& db, InstalledPacksCompanion pack, QList<TranslationAyatCompanion> texts)
{
    // pack and texts are taken by value and so live in the coroutine's frame, where the lambdas
    // can refer to them across each co_await. db is a reference, and the caller must keep it alive
    // until the task is done.
    co_await db.transaction([&](Transaction& tx) -> QCoro::Task<void> {
        const TranslationAyat& t = db.translationAyat();
        // The old texts go first, because a plain insert of the same pack and ayah would break the
        // primary key. The pack row follows in the same transaction, so version and texts change
        // together or not at all.
        co_await tx.deleteFrom(t).where(t.packKey.equals(pack.key.value())).go();
        co_await tx.batch([&](Batch& b) { b.insertAll(t, texts); });
        co_await tx.insertOnConflictUpdate(db.installedPacks(), pack);
    });
}

}  // namespace

class AppDatabaseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        // Set before the database is built, so that its file lands in the temporary folder.
        setStandardFolders(StandardFolders::under(m_root->path()));
        m_db = std::make_unique<AppDatabase>();
    }
    void cleanup()
    {
        // The connection closes before the folder under it is deleted.
        m_db.reset();
        m_root.reset();
    }

    // First start: the file appears directly in the documents folder (created
    // when missing) with the ten tables in schema order and user_version 10.
    void firstStartCreatesTheFile()
    {
        m_db.reset();
        QVERIFY(QDir(standardFolders().documents).removeRecursively());
        m_db = std::make_unique<AppDatabase>();
        QCOMPARE(tableNamesInFile(*m_db),
                 (QStringList{"bookmarks", "reading_progress", "installed_packs", "translation_ayat", "zikrs",
                              "zikr_items", "zikr_completions", "user_duas", "favorite_duas", "quran_activity"}));
        QCOMPARE(runTask(m_db->customSelect("PRAGMA user_version")).first().at(0), SqlValue(qint64(10)));
        QVERIFY(QFile::exists(QDir(standardFolders().documents).filePath("velu.sqlite")));
        // Indexes named sqlite_autoindex_ are made by SQLite itself for primary keys and unique
        // constraints, so they do not count as extras.
        const auto extras =
            runTask(m_db->customSelect("SELECT name FROM sqlite_master WHERE type IN ('index', 'view', 'trigger') "
                                       "AND name NOT LIKE 'sqlite_autoindex_%'"));
        QVERIFY(extras.isEmpty());
        QStringList accessorNames;
        for (const TableObject* t : m_db->allTables())
            accessorNames << t->actualTableName();
        QCOMPARE(accessorNames, tableNamesInFile(*m_db));
        QCOMPARE(AppDatabase::schemaVersion, 10);
    }

    void bookmarkingTwiceKeepsTheFirstMoment()
    {
        const Bookmarks& b = m_db->bookmarks();
        runTask(m_db->insert(b, BookmarksCompanion::insert(2, 255, at(1000)), InsertMode::InsertOrIgnore));
        // The second insert meets the same surah and ayah and is ignored, not turned into an
        // update, so the time at(1000) stays.
        runTask(m_db->insert(b, BookmarksCompanion::insert(2, 255, at(2000)), InsertMode::InsertOrIgnore));
        const auto rows = runTask(m_db->select(b).get());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().createdAt, at(1000));
        QCOMPARE(runTask(m_db->deleteFrom(b).where(b.surah.equals(2) && b.ayah.equals(255)).go()), 1);
    }

    void savingTheReadingPositionTwiceLeavesRowOne()
    {
        const ReadingProgress& p = m_db->readingProgress();
        // insert() fills in id 1 by itself, so the second save conflicts with the first on id and
        // overwrites it: (2, 5) becomes (3, 7) and there is still one row.
        const auto first = ReadingProgressCompanion::insert(2, 5, at(1000));
        QCOMPARE(first.id.value(), 1);
        runTask(m_db->insertOnConflictUpdate(p, first));
        runTask(m_db->insertOnConflictUpdate(p, ReadingProgressCompanion::insert(3, 7, at(2000))));
        const auto row = runTask(m_db->select(p).getSingleOrNull());
        QVERIFY(row);
        QCOMPARE(*row, (ReadingProgressRow{1, 3, 7, at(2000).toLocalTime()}));
    }

    // Reinstalling at another version leaves one pack row with the new version
    // and exactly the new texts; removing it leaves none of its texts.
    void installingAndRemovingAPack()
    {
        runTask(installPack(*m_db, InstalledPacksCompanion::insert("en.a", "en", "ltr", "A", "d", "1", at(1000)),
                            packTexts("en.a", "old ", 6236)));
        // A second pack with three texts stands by, to show that reinstalling and removing en.a
        // leaves the rows of another key alone.
        runTask(installPack(*m_db, InstalledPacksCompanion::insert("ur.b", "ur", "rtl", "B", "d", "1", at(1000)),
                            packTexts("ur.b", "b ", 3)));
        // These 6236 texts repeat the keys of the first installation, so this succeeds only when
        // the old ones are deleted first.
        runTask(installPack(*m_db, InstalledPacksCompanion::insert("en.a", "en", "ltr", "A", "d", "2", at(3000)),
                            packTexts("en.a", "new ", 6236)));
        const InstalledPacks& packs = m_db->installedPacks();
        const TranslationAyat& texts = m_db->translationAyat();
        const auto pack = runTask(m_db->select(packs).where(packs.key.equals("en.a")).getSingle());
        QCOMPARE(pack.version, QStringLiteral("2"));
        QCOMPARE(pack.installedAt, at(3000).toLocalTime());
        const auto rows = runTask(m_db->select(texts).where(texts.packKey.equals("en.a")).get());
        QCOMPARE(rows.size(), 6236);
        QVERIFY(std::all_of(rows.begin(), rows.end(),
                            [](const TranslationAyahRow& r) { return r.body.startsWith("new "); }));
        const auto range = runTask(m_db->select(texts)
                                       .where(texts.packKey.equals("en.a") && texts.ayahId.isBetween(7, 9))
                                       .orderBy({texts.ayahId.asc()})
                                       .get());
        QCOMPARE(range.size(), 3);
        QCOMPARE(range.first(), (TranslationAyahRow{"en.a", 7, "new 7", ""}));

        // A repeated key inside the installation undoes all of it.
        auto doubled = packTexts("ur.b", "again ", 2);
        // The ids are now 1, 2, 1, and the repeated 1 fails. By then the transaction has deleted
        // the three "b " texts, so finding three again below, with the pack still at version 1,
        // shows the rollback.
        doubled << doubled.first();
        const auto error = failureOf(
            installPack(*m_db, InstalledPacksCompanion::insert("ur.b", "ur", "rtl", "B", "d", "9", at(5000)), doubled));
        const auto dbError = errorAs<DatabaseError>(error);
        QVERIFY(dbError);
        // The extended code tells a repeated primary key from the other constraint failures, which
        // share the basic code SQLITE_CONSTRAINT.
        QCOMPARE(dbError->extendedCode(), SQLITE_CONSTRAINT_PRIMARYKEY);
        QCOMPARE(runTask(m_db->select(packs).where(packs.key.equals("ur.b")).getSingle()).version, QStringLiteral("1"));
        QCOMPARE(runTask(m_db->select(texts).where(texts.packKey.equals("ur.b")).get()).size(), 3);

        runTask(m_db->transaction([&](Transaction& tx) -> QCoro::Task<void> {
            co_await tx.deleteFrom(texts).where(texts.packKey.equals("en.a")).go();
            co_await tx.deleteFrom(packs).where(packs.key.equals("en.a")).go();
        }));
        QVERIFY(runTask(m_db->select(texts).where(texts.packKey.equals("en.a")).get()).isEmpty());
        QCOMPARE(runTask(m_db->select(packs).orderBy({packs.key.asc()}).get()).size(), 1);
    }

    // Two intervals of one surah, day and kind add up; another kind is its own row.
    void activityIntervalsAddUp()
    {
        const QuranActivity& a = m_db->quranActivity();
        auto record = [&](qint64 kind, qint64 millis, qint64 when) {
            runTask(m_db->insertWithConflictUpdate(
                a, QuranActivityCompanion::insert("2024-05-01", 18, kind, millis, at(when)),
                [](const QuranActivity& old, const QuranActivity& excluded) {
                    // old is the stored row and excluded the one that could not be inserted, as in
                    // SQLite's DO UPDATE. The database adds them up itself, with no read
                    // beforehand: 60000 + 1500 = 61500, and lastAt moves on to at(2000).
                    return QuranActivityCompanion::custom(old.millis + excluded.millis, excluded.lastAt);
                }));
        };
        record(0, 60000, 1000);
        record(0, 1500, 2000);
        record(1, 700, 3000);
        const auto rows = runTask(m_db->select(a).orderBy({a.kind.asc()}).get());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0), (QuranActivityRow{"2024-05-01", 18, 0, 61500, at(2000).toLocalTime()}));
        QCOMPARE(rows.at(1).millis, 700);
    }

    void zikrDefaultsAndTheCreatedAtCheck()
    {
        const Zikrs& z = m_db->zikrs();
        // Just the two required columns are given, so the row read back shows the defaults of the
        // others: null, an empty text, "daily" or 1.
        const qint64 id = runTask(m_db->insert(z, ZikrsCompanion{.name = "Morning", .createdAt = at(1000)}));
        const ZikrRow row = runTask(m_db->select(z).where(z.id.equals(id)).getSingle());
        QCOMPARE(row, (ZikrRow{id, "Morning", std::nullopt, std::nullopt, std::nullopt, "", "daily", 1, "",
                               std::nullopt, "", at(1000).toLocalTime()}));

        // The repository's save: every column but id and createdAt.
        const ZikrsCompanion save{.name = "Evening",
                                  .startDay = QStringLiteral("2024-01-01"),
                                  .endDay = std::nullopt,
                                  .timesPerDay = 3,
                                  .reminderMinutes = "420",
                                  .repeatKind = "weekly",
                                  .repeatInterval = 2,
                                  .weekdays = "1,3",
                                  .occurrences = 10,
                                  .prayerReminders = "fajr:-10"};
        QString what;
        // An insert needs createdAt, so the companion is turned down, and the message gives the
        // name of the field, not of the column.
        QVERIFY(errorAs<InvalidDataError>(failureOf(m_db->insert(z, save)), &what));
        QVERIFY2(what.contains("createdAt: required but not present"), qPrintable(what));
        QVERIFY(!what.contains("created_at"));
        // As an update the same companion is fine: an absent field leaves its column alone, so
        // createdAt keeps at(1000).
        QCOMPARE(runTask(m_db->update(z).where(z.id.equals(id)).write(save)), 1);
        const ZikrRow updated = runTask(m_db->select(z).where(z.id.equals(id)).getSingle());
        QCOMPARE(updated.name, QStringLiteral("Evening"));
        QCOMPARE(updated.occurrences, 10);
        QCOMPARE(updated.createdAt, at(1000).toLocalTime());
        const qint64 second = runTask(m_db->insert(z, save.copyWith([](auto& c) { c.createdAt = at(5000); })));
        // The insert refused above used up no id, or this one would be further on.
        QCOMPARE(second, id + 1);
    }

    void zikrItemsHoldAnyMixOfSourceFields()
    {
        const ZikrItems& items = m_db->zikrItems();
        // No zikr with id 1 exists in this test, so the insert also shows that zikrId is not held
        // to a row in zikrs. Nor does the kind "quran" rule out a body.
        const auto base = ZikrItemsCompanion::insert(1, 0, "quran", 3);
        QVERIFY(!base.surah.isPresent() && !base.body.isPresent());
        runTask(m_db->insert(items, base.copyWith([](auto& c) {
            c.surah = 1;
            c.fromAyah = 1;
            c.toAyah = 7;
            c.body = QStringLiteral("also a body");
        })));
        const auto row = runTask(m_db->select(items).getSingle());
        QCOMPARE(row, (ZikrItemRow{1, 1, 0, "quran", 1, 1, 7, QStringLiteral("also a body"), 3}));
        QVERIFY(errorAs<InvalidDataError>(failureOf(m_db->insert(items, ZikrItemsCompanion{.zikrId = 1}))));
    }

    // Ids are never given again: not after deleting rows, not after the reset.
    void deletingKeepsTheKeySequence()
    {
        const Zikrs& z = m_db->zikrs();
        for (int i = 0; i < 3; ++i)
            runTask(m_db->insert(z, ZikrsCompanion{.name = "z", .createdAt = at(1000)}));
        runTask(m_db->insert(m_db->zikrItems(), ZikrItemsCompanion::insert(3, 0, "phrase", 33)));
        runTask(m_db->insert(m_db->zikrCompletions(), ZikrCompletionsCompanion::insert(3, at(2000))));
        // Deletes the newest id, the case in which a key without AUTOINCREMENT would be given
        // again: the highest id left is 2, so the next would be 3.
        runTask(m_db->deleteFrom(z).where(z.id.equals(3)).go());
        // Items and completions are the repository's to delete.
        QCOMPARE(runTask(m_db->select(m_db->zikrItems()).get()).size(), 1);
        QCOMPARE(runTask(m_db->select(m_db->zikrCompletions()).get()).size(), 1);

        // The data reset empties every table in schema order in one transaction.
        runTask(m_db->transaction([&](Transaction& tx) -> QCoro::Task<void> {
            for (const TableObject* t : m_db->allTables())
                co_await tx.deleteAll(*t);
        }));
        // Closing and opening again shows that the sequence is kept in the file and not in memory:
        // with the tables empty, the next id is still 4.
        m_db->close();
        m_db = std::make_unique<AppDatabase>();
        for (const TableObject* t : m_db->allTables())
            QCOMPARE(runTask(m_db->customSelect("SELECT count(*) AS n FROM " + quoteIdentifier(t->actualTableName())))
                         .first()
                         .read<qint64>("n"),
                     0);
        QCOMPARE(runTask(m_db->insert(m_db->zikrs(), ZikrsCompanion{.name = "next", .createdAt = at(1)})), 4);
    }

    void userDuaDefaultsAndFavourites()
    {
        const UserDuas& d = m_db->userDuas();
        runTask(m_db->insert(d, UserDuasCompanion{.arabic = QStringLiteral("رَبَّنَا"), .createdAt = at(1000)}));
        const auto dua = runTask(m_db->select(d).getSingle());
        QCOMPARE(dua, (UserDuaRow{1, "", QStringLiteral("رَبَّنَا"), "", "", "[]", at(1000).toLocalTime()}));

        const FavoriteDuas& f = m_db->favoriteDuas();
        runTask(m_db->insert(f, FavoriteDuasCompanion::insert("q:2:201", at(1000))));
        // A plain insert lets the repeated key fail, unlike the bookmarks above, which are
        // inserted with InsertOrIgnore.
        const auto again =
            errorAs<DatabaseError>(failureOf(m_db->insert(f, FavoriteDuasCompanion::insert("q:2:201", at(2000)))));
        QVERIFY(again);
        QCOMPARE(again->extendedCode(), SQLITE_CONSTRAINT_PRIMARYKEY);
        QCOMPARE(FavoriteDuasCompanion::insert("k", at(0)).toString(),
                 QStringLiteral("FavoriteDuasCompanion(key: present(k), createdAt: present(%1), rowid: absent)")
                     .arg(at(0).toString("yyyy-MM-dd HH:mm:ss.zzz") + "Z"));
    }

    void everyTableHasTheRequiredColumnsOfItsPart()
    {
        // Collects the fields an insert cannot leave out. Columns that can be filled by a default
        // or left null are not among them: reading_progress leaves out id, and zikr_items leaves
        // out surah and body.
        auto required = [](const TableInfo& info) {
            QStringList names;
            for (const ColumnInfo& c : info.columns) {
                if (info.isRequiredOnInsert(c))
                    names << c.fieldName;
            }
            return names;
        };
        QCOMPARE(required(Bookmarks::info()), (QStringList{"surah", "ayah", "createdAt"}));
        QCOMPARE(required(ReadingProgress::info()), (QStringList{"surah", "ayah", "updatedAt"}));
        QCOMPARE(required(InstalledPacks::info()).size(), 7);
        QCOMPARE(required(TranslationAyat::info()).size(), 4);
        QCOMPARE(required(QuranActivity::info()).size(), 5);
        QCOMPARE(required(Zikrs::info()), (QStringList{"name", "createdAt"}));
        QCOMPARE(required(ZikrItems::info()), (QStringList{"zikrId", "position", "kind", "repeat"}));
        QCOMPARE(required(ZikrCompletions::info()), (QStringList{"zikrId", "completedAt"}));
        QCOMPARE(required(UserDuas::info()), (QStringList{"arabic", "createdAt"}));
        QCOMPARE(required(FavoriteDuas::info()), (QStringList{"key", "createdAt"}));
    }

    // The provider builds one instance per scope and closes it with the scope.
    void providerClosesTheDatabaseWithTheScope()
    {
        m_db.reset();
        // Declared outside the scope so that it outlives it. The database is closed all the same
        // when the scope ends: the scope decides, not the last pointer.
        AppDatabasePtr kept;
        {
            Scope scope;
            kept = scope.read(appDatabaseProvider);
            QCOMPARE(scope.read(appDatabaseProvider).get(), kept.get());
            runTask(kept->insert(kept->bookmarks(), BookmarksCompanion::insert(1, 1, at(1))));
            QVERIFY(!kept->isClosed());
        }
        QVERIFY(kept->isClosed());
        QVERIFY(errorAs<DatabaseClosedError>(failureOf(kept->select(kept->bookmarks()).get())));
        Scope next;
        const AppDatabasePtr fresh = next.read(appDatabaseProvider);
        QCOMPARE(runTask(fresh->select(fresh->bookmarks()).get()).size(), 1);
    }

    // A stream provider over a watched query follows the table and stops
    // watching when it is disposed.
    void streamProviderFollowsTheTable()
    {
        m_db.reset();
        static const StreamProvider<QList<BookmarkRow>> bookmarksProvider{
            "testBookmarksProvider", [](Ref& ref, StreamSink<QList<BookmarkRow>>& sink) {
                const AppDatabasePtr db = ref.watch(appDatabaseProvider);
                streamWatch(ref, sink, db->select(db->bookmarks()).orderBy({db->bookmarks().id.asc()}));
            }};
        static const StreamProvider<std::optional<ReadingProgressRow>> progressProvider{
            "testProgressProvider", [](Ref& ref, StreamSink<std::optional<ReadingProgressRow>>& sink) {
                const AppDatabasePtr db = ref.watch(appDatabaseProvider);
                streamWatchSingleOrNull(ref, sink, db->select(db->readingProgress()));
            }};
        Scope scope;
        QList<int> sizes;
        auto sub = scope.listen(bookmarksProvider, [&](const auto&, const AsyncValue<QList<BookmarkRow>>& next) {
            // Loading states are skipped, so sizes holds just the settled results.
            if (next.hasValue() && !next.isLoading())
                sizes << int(next.value().size());
        });
        bool sawProgress = false;
        auto progressSub =
            scope.listen(progressProvider, [&](const auto&, const AsyncValue<std::optional<ReadingProgressRow>>& next) {
                if (next.hasValue() && next.value())
                    sawProgress = next.value()->ayah == 9;
            });
        // Waits for the empty result before writing. An insert made earlier could already be in
        // the first result, and 0 would then not be seen.
        QTRY_COMPARE(sizes, (QList<int>{0}));
        const AppDatabasePtr db = scope.read(appDatabaseProvider);
        runTask(db->insert(db->bookmarks(), BookmarksCompanion::insert(1, 1, at(1))));
        QTRY_COMPARE(sizes, (QList<int>{0, 1}));
        runTask(db->insertOnConflictUpdate(db->readingProgress(), ReadingProgressCompanion::insert(1, 9, at(2))));
        QTRY_VERIFY(sawProgress);
        sub.cancel();
        progressSub.cancel();
    }

    void missingDocumentsFolderFailsEveryStatement()
    {
        m_db.reset();
        StandardFolders folders = StandardFolders::under(m_root->path());
        // Blanks just the documents folder. Building the database still succeeds, and the first
        // statement is what fails.
        folders.documents.clear();
        setStandardFolders(folders);
        AppDatabase db;
        QString what;
        QVERIFY(errorAs<StateError>(failureOf(db.select(db.bookmarks()).get()), &what));
        QVERIFY(what.contains("documents folder"));
    }

    // Another connection holds the file while the schema is settled: the
    // statement fails as data in use, not as damage, and once the lock is gone
    // the next one settles the schema and goes through.
    void fileLockedAtStartIsTriedAgain()
    {
        m_db.reset();
        test::HeldDatabase held;
        QVERIFY(held.isHeld());
        AppDatabase db;
        const std::exception_ptr failure = failureOf(db.select(db.bookmarks()).get());
        QCOMPARE(storeFailureCause(failure), StoreError::Cause::inUse);
        // The failed start must not be remembered: the next statement settles the schema again, as
        // user_version 10 shows below.
        held.release();
        runTask(db.insertOnConflictUpdate(db.readingProgress(), ReadingProgressCompanion::insert(2, 5, at(1))));
        QCOMPARE(runTask(db.select(db.readingProgress()).get()).size(), 1);
        QCOMPARE(runTask(db.customSelect("PRAGMA user_version")).first().at(0), SqlValue(qint64(10)));
    }

    // Held at start, the file fails the reads queued behind the first that
    // met it at once, as in use, each tried without waiting instead of each
    // waiting out the busy time-out in turn (a page whose read was queued
    // behind a start's reads stayed blank for the lock's whole length); a
    // statement after the file is let go goes through.
    void readsQueuedBehindABusyOneFailWithIt()
    {
        m_db.reset();
        test::HeldDatabase held;
        QVERIFY(held.isHeld());
        AppDatabase db;
        QElapsedTimer clock;
        clock.start();
        std::vector<decltype(db.select(db.bookmarks()).get())> reads;
        // All six are asked for before the first is awaited, so the others are already queued when
        // it meets the lock.
        for (int i = 0; i < 6; ++i)
            reads.push_back(db.select(db.bookmarks()).get());
        for (auto& read : reads)
            QCOMPARE(storeFailureCause(failureOf(std::move(read))), StoreError::Cause::inUse);
        // Within the busy time-out (3 s) for all, where six in turn took 18 s.
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        held.release();
        QCOMPARE(runTask(db.select(db.bookmarks()).get()).size(), 0);
    }

    // A write queued behind a read that met the held file is tried, not
    // failed with it: the file let go within the time-out takes it.
    void writeQueuedBehindAHeldReadIsStored()
    {
        m_db.reset();
        test::HeldDatabase held;
        QVERIFY(held.isHeld());
        AppDatabase db;
        auto read = db.select(db.bookmarks()).get();
        auto write = db.insert(db.bookmarks(), BookmarksCompanion::insert(2, 255, at(1)));
        QCOMPARE(storeFailureCause(failureOf(std::move(read))), StoreError::Cause::inUse);
        // Let go once the read has failed, while the write may still be waiting inside its busy
        // time-out.
        held.release();
        QVERIFY(runTask(std::move(write)) > 0);
        QCOMPARE(runTask(db.select(db.bookmarks()).get()).size(), 1);
    }

    // A watch that met the held file runs again by itself once the file is
    // let go, with no write of this program to set it off, and shows what the
    // other program saved; while it is held it says so once.
    void watchThatMetAHeldFileComesBackByItself()
    {
        // Runs one statement so that the schema is settled in the file, since the second
        // connection inserts straight into bookmarks and needs the table to be there.
        QCOMPARE(runTask(m_db->select(m_db->bookmarks()).get()).size(), 0);
        m_db.reset();
        test::HeldDatabase held;
        QVERIFY(held.isHeld());
        // Written but not committed, so the row cannot be seen from another connection until
        // commit() below.
        QVERIFY(held.execute("INSERT INTO bookmarks (surah, ayah, created_at) VALUES (2, 255, 1)"));
        AppDatabase db;
        QList<int> sizes;
        int failures = 0;
        QueryWatch watch = db.select(db.bookmarks())
                               .watch([&](const QList<BookmarkRow>& rows) { sizes << int(rows.size()); },
                                      [&](std::exception_ptr error) {
                                          QCOMPARE(storeFailureCause(error), StoreError::Cause::inUse);
                                          ++failures;
                                      });
        // The failure has to arrive before the file is let go, or the watch would succeed at once
        // and its coming back would go untested.
        QTRY_COMPARE(failures, 1);
        // Tried again while still held: nothing new to say.
        QCOMPARE(storeFailureCause(failureOf(db.select(db.bookmarks()).get())), StoreError::Cause::inUse);
        QVERIFY(held.commit());
        // The first result already holds the row of the other connection. A 0 before the 1 would
        // fail here, so no empty list may be shown on the way.
        QTRY_COMPARE(sizes, QList<int>{1});
        QCOMPARE(failures, 1);
    }

    // A file that is not a database stays as it is and every statement fails,
    // as damage rather than data in use.
    void garbageFileIsLeftAndFailsEveryStatement()
    {
        m_db.reset();
        const QString path = QDir(standardFolders().documents).filePath(AppDatabase::fileName);
        QVERIFY(QDir().mkpath(standardFolders().documents));
        // A SQLite file starts with a fixed text header. 8192 times x has none, so SQLite refuses
        // it as not a database.
        const QByteArray garbage(8192, 'x');
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        }
        AppDatabase db;
        // Asked twice, because the first failure must not lead the second statement to start a new
        // file in its place.
        for (int i = 0; i < 2; ++i) {
            const std::exception_ptr failure = failureOf(db.select(db.bookmarks()).get());
            QVERIFY(failure);
            QCOMPARE(storeFailureCause(failure), StoreError::Cause::other);
        }
        db.close();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), garbage);
    }

    // A write that meets a full disk fails as such; once there is room the
    // next one goes through.
    void fullDiskFailsAsSuch()
    {
        m_db.reset();
        test::SmallDisk disk(512);
        if (!disk.isMounted())
            QSKIP("no small file system can be mounted here");
        AppDatabase db(AppDatabase::Settings{.documentsFolder = disk.path()});
        // Settles the schema and stores row 1 while there is room, so that the later failure
        // belongs to the batch.
        runTask(db.insertOnConflictUpdate(db.readingProgress(), ReadingProgressCompanion::insert(1, 1, at(1))));
        {
            QFile filler(disk.filePath(QStringLiteral("filler")));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(16 * 1024, 'f');
            // Fills the disk in steps of 16 KiB. QFile buffers its writes, so a full disk may
            // first show at flush(), and the loop watches both calls.
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        // 400 bodies of more than 2000 characters come to over 800,000 bytes, so the batch has to
        // grow the file.
        QList<TranslationAyatCompanion> texts = packTexts(QStringLiteral("big"), QString(2000, u'x'), 400);
        const std::exception_ptr failure =
            failureOf(db.batch([&](Batch& b) { b.insertAll(db.translationAyat(), texts); }));
        QVERIFY(failure);
        QCOMPARE(storeFailureCause(failure), StoreError::Cause::noSpace);
        // Removing the filler gives the room back, and the same connection must then work again
        // without being reopened.
        QVERIFY(QFile::remove(disk.filePath(QStringLiteral("filler"))));
        runTask(db.insertOnConflictUpdate(db.readingProgress(), ReadingProgressCompanion::insert(2, 2, at(2))));
        const auto row = runTask(db.select(db.readingProgress()).getSingleOrNull());
        QVERIFY(row);
        QCOMPARE(row->surah, 2);
        db.close();
    }

private:
    // Members are destroyed in reverse order, so even without cleanup() the database closes before
    // its folder is removed.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<AppDatabase> m_db;
};

// Runs on a QCoreApplication without a GUI, whose event loop is enough for the tasks and the QTRY_
// waits.
QTEST_GUILESS_MAIN(AppDatabaseTest)
#include "test_app_database.moc"
