#include "core/prefs/preference_store.h"
#include "core/prefs/stored_value.h"
#include "support/blocked_file.h"
#include "support/run_task.h"
#include "support/small_disk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using velu::test::runTask;

using namespace velu;

namespace {
bool runSync(QCoro::Task<bool> task)
{
    return runTask(std::move(task));
}

// A preference file path under a regular file: nothing can be written there
// until that file goes.
QString unwritablePath(const QTemporaryDir& dir)
{
    QFile blocker(dir.filePath("blocker"));
    if (!blocker.open(QIODevice::WriteOnly))
        return {};
    return dir.filePath("blocker/p.json");
}
}  // namespace

class PreferenceStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTripOfEveryKindSurvivesReopen()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("prefs/preferences.json");
        {
            auto store = PreferenceStore::open(path);
            QVERIFY(runSync(store->setString("theme", "dark")));
            QVERIFY(runSync(store->setBool("onboarded", true)));
            QVERIFY(runSync(store->setInt("tawaf_rounds", 5)));
            QVERIFY(runSync(store->setStringList("prayer_alerts", {"fajr", "isha"})));
            QVERIFY(runSync(store->setString("gone", "x")));
            QVERIFY(runSync(store->remove("gone")));
        }
        auto store = PreferenceStore::open(path);
        QCOMPARE(store->getString("theme").value_or(""), QStringLiteral("dark"));
        QCOMPARE(store->getBool("onboarded").value_or(false), true);
        QCOMPARE(store->getInt("tawaf_rounds").value_or(0), 5);
        QCOMPARE(store->getStringList("prayer_alerts").value_or(QStringList{}), (QStringList{"fajr", "isha"}));
        QVERIFY(!store->getString("gone"));
        // Nothing but the file is left in its folder.
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("preferences.json")});
    }

    void wrongKindReadsAsAbsent()
    {
        QTemporaryDir dir;
        auto store = PreferenceStore::open(dir.filePath("p.json"));
        QVERIFY(runSync(store->setString("counter_chime", "yes")));
        QVERIFY(!store->getBool("counter_chime").has_value());
        QVERIFY(!store->getInt("counter_chime").has_value());
        QVERIFY(!store->getStringList("counter_chime").has_value());
    }

    // Writes land in order. Changes made while a write is in flight go to the
    // disk together, from the newest state, right after it; each caller hears
    // of its change only once a write holding it is on disk.
    void changesDuringAWriteAreWrittenTogether()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.json");
        auto store = PreferenceStore::open(path);
        std::vector<QCoro::Task<bool>> writes;
        for (int i = 0; i < 100; ++i)
            writes.push_back(store->setInt("n", i));
        QCOMPARE(store->pendingWrites(), 100);
        // The first change starts a write at once; the other 99 wait for one more.
        QCOMPARE(store->fileWrites(), 1);
        for (int i = 0; i < 100; ++i) {
            QVERIFY(runSync(std::move(writes[size_t(i)])));
            QVERIFY(PreferenceStore::open(path)->getInt("n").value_or(-1) >= i);
        }
        QCOMPARE(store->fileWrites(), 2);
        QCOMPARE(PreferenceStore::open(path)->getInt("n").value_or(-1), 99);
        QTRY_COMPARE(store->pendingWrites(), 0);
        // A change made once all is quiet is written on its own.
        QVERIFY(runSync(store->setString("theme", "dark")));
        QCOMPARE(store->fileWrites(), 3);
    }

    // Closing the store, or quitting, while changes are unwritten or a write is
    // in flight leaves the newest state on disk, even if the event loop never
    // turns again.
    void closingWritesTheNewestState_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("store closed") << false;
        QTest::newRow("application quits") << true;
    }
    void closingWritesTheNewestState()
    {
        QFETCH(bool, quit);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.json");
        auto store = PreferenceStore::open(path);
        std::vector<QCoro::Task<bool>> writes;
        for (int i = 1; i <= 40; ++i)
            writes.push_back(store->setInt("n", i));
        writes.push_back(store->remove("gone"));
        if (quit) {
            QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        } else {
            std::weak_ptr<PreferenceStore> closed = store;
            store.reset();
            QVERIFY(closed.expired());
        }
        QCOMPARE(PreferenceStore::open(path)->getInt("n").value_or(-1), 40);
        if (quit) {
            // The waiting callers still hear that their changes are on disk.
            QCOMPARE(store->pendingWrites(), 41);
            for (QCoro::Task<bool>& write : writes)
                QVERIFY(runSync(std::move(write)));
            QCOMPARE(store->pendingWrites(), 0);
            QCOMPARE(store->fileWrites(), 2);
        }
    }

    // A write that fails fails for every change it holds, and each reads as
    // the file holds it again: nothing reads as saved that is not, and a
    // later write does not carry it.
    void failedGroupFailsForEachCaller()
    {
        QTemporaryDir dir;
        const QString path = unwritablePath(dir);
        QVERIFY(!path.isEmpty());
        auto store = PreferenceStore::open(path);
        std::vector<QCoro::Task<bool>> writes;
        for (int i = 0; i < 5; ++i)
            writes.push_back(store->setInt("n", i));
        for (QCoro::Task<bool>& write : writes)
            QVERIFY(!runSync(std::move(write)));
        QVERIFY(!store->getInt("n"));
        QVERIFY(QFile::remove(dir.filePath("blocker")));
        QVERIFY(runSync(store->setString("theme", "dark")));
        const auto reopened = PreferenceStore::open(path);
        QVERIFY(!reopened->getInt("n"));
        QCOMPARE(reopened->getString("theme").value_or(""), QStringLiteral("dark"));
    }

    void corruptFileIsMovedAsideAndStoreOpensEmpty()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"theme\": \"dark\",");  // truncated
        f.close();
        auto store = PreferenceStore::open(path);
        QVERIFY(store->keys().isEmpty());
        QVERIFY(!store->backupPath().isEmpty());
        QVERIFY(QFile::exists(store->backupPath()));
        QVERIFY(runSync(store->setString("theme", "green")));
        QCOMPARE(PreferenceStore::open(path)->getString("theme").value_or(""), QStringLiteral("green"));
    }

    // A change whose write failed reads as the file holds it (a value, or no
    // key), set or removed, by a write in flight or by flush(); the changes
    // a write did not carry stay.
    void failedWriteReadsAsTheFileHoldsIt_data()
    {
        QTest::addColumn<bool>("onDisk");
        QTest::addColumn<bool>("removal");
        QTest::addColumn<bool>("flushed");
        QTest::newRow("set, nothing stored") << false << false << false;
        QTest::newRow("set, a value stored") << true << false << false;
        QTest::newRow("removed, a value stored") << true << true << false;
        QTest::newRow("set by flush, a value stored") << true << false << true;
        QTest::newRow("removed by flush, a value stored") << true << true << true;
    }
    void failedWriteReadsAsTheFileHoldsIt()
    {
        QFETCH(bool, onDisk);
        QFETCH(bool, removal);
        QFETCH(bool, flushed);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.json");
        if (onDisk) {
            auto first = PreferenceStore::open(path);
            QVERIFY(runSync(first->setString("theme", "light")));
        }
        auto store = PreferenceStore::open(path);
        test::BlockedFile blocked(path);
        QVERIFY(blocked.isBlocked());
        // A change made while another write is in flight goes to the next write, which flush() makes.
        std::optional<QCoro::Task<bool>> before;
        if (flushed)
            before.emplace(store->setBool("onboarded", true));
        QCoro::Task<bool> write = removal ? store->remove("theme") : store->setString("theme", "dark");
        if (flushed) {
            QVERIFY(!store->flush());
            QVERIFY(!runSync(std::move(*before)));
            QVERIFY(!store->getBool("onboarded"));
        }
        QVERIFY(!runSync(std::move(write)));
        QCOMPARE(store->getString("theme"), onDisk ? std::optional<QString>("light") : std::nullopt);
        blocked.lift();
        QCOMPARE(PreferenceStore::open(path)->getString("theme"),
                 onDisk ? std::optional<QString>("light") : std::nullopt);
    }

    // A key changed again while a write that fails is in flight keeps that
    // newer change, which its own write then stores: here the first write is
    // too large for the disk and the next, smaller, fits.
    void changeMadeDuringAFailedWriteStays()
    {
        test::SmallDisk disk(256);
        if (!disk.isMounted())
            QSKIP("no small file system can be mounted here");
        const QString path = disk.filePath(QStringLiteral("p.json"));
        auto store = PreferenceStore::open(path);
        QVERIFY(runSync(store->setString("theme", "light")));
        QCoro::Task<bool> tooLarge = store->setString("note", QString(512 * 1024, u'n'));  // written at once
        QCoro::Task<bool> small = store->setString("note", "short");                       // by the next write
        QCoro::Task<bool> other = store->setString("theme", "green");
        QVERIFY(!runSync(std::move(tooLarge)));
        QVERIFY(runSync(std::move(small)));
        QVERIFY(runSync(std::move(other)));
        QCOMPARE(store->getString("note").value_or(""), QStringLiteral("short"));
        const auto reopened = PreferenceStore::open(path);
        QCOMPARE(reopened->getString("note").value_or(""), QStringLiteral("short"));
        QCOMPARE(reopened->getString("theme").value_or(""), QStringLiteral("green"));
    }

    // A full disk: the write fails as such, its temporary file goes, and once
    // there is room again the next write goes through.
    void fullDiskFailsAsSuchAndLeavesNoTemporaryFile()
    {
        test::SmallDisk disk(256);
        if (!disk.isMounted())
            QSKIP("no small file system can be mounted here");
        const QString path = disk.filePath(QStringLiteral("p.json"));
        auto store = PreferenceStore::open(path);
        QVERIFY(runSync(store->setString("theme", "dark")));
        {
            QFile filler(disk.filePath(QStringLiteral("filler")));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(64 * 1024, 'f');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        QVERIFY(!runSync(store->setString("note", QString(64 * 1024, u'n'))));
        QCOMPARE(lastPreferenceWriteFailure(), StoreError::Cause::noSpace);
        try {
            detail::requireWritten(false, QStringLiteral("note"));
            QFAIL("no error for a failed write");
        } catch (const PreferenceWriteError& error) {
            QCOMPARE(error.cause(), StoreError::Cause::noSpace);
        }
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files), (QStringList{"filler", "p.json"}));
        QVERIFY(QFile::remove(disk.filePath(QStringLiteral("filler"))));
        // The refused choice reads as the file has it, and a later save does
        // not carry it in behind the person's back.
        QVERIFY(!store->getString("note"));
        QVERIFY(runSync(store->setString("theme", "light")));
        const auto reopened = PreferenceStore::open(path);
        QVERIFY(!reopened->getString("note"));
        QCOMPARE(reopened->getString("theme").value_or(QString()), QStringLiteral("light"));
    }
};

QTEST_GUILESS_MAIN(PreferenceStoreTest)
#include "test_preference_store.moc"
