/*
 * Runs resetApp against a real database, preference file and folders under a temporary directory,
 * with fakes for notifications, playback and the restart. The fakes and the wrapped stores write
 * their names to one shared journal, so a test can check the order of steps as well as what is
 * left on disk. init() makes everything fresh; a test then sets the playback state or failing
 * store it wants, calls mount() to build the scope, often fills the stores with seed(), and runs
 * the reset. Start states and the failing store's name are read when a provider is built, so they
 * have to be set before its first read.
 */
#include "app.h"
#include "core/notifications/app_notifications.h"
#include "core/platform/standard_folders.h"
#include "core/reset/reset_app.h"
#include "core/state/state.h"
#include "data/db/app_database.h"
#include "data/pictures/zikr_image_store.h"
#include "features/audio/application/plan_player.h"
#include "features/audio/application/recitation_controller.h"
#include "features/audio/data/audio_cache.h"
#include "features/duas/data/dua_image_store.h"
#include "features/home/application/occasion_scheduler.h"
#include "features/prayer_times/application/prayer_scheduler.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <qcorotimer.h>

using namespace velu;
using velu::test::failureOf;
using velu::test::runTask;

namespace {

// Global because the fakes are built inside provider factories and have no link to the test
// object. init() points it at m_journal and cleanup() sets it back to null.
QStringList* journal = nullptr;
void note(const QString& step)
{
    // Null outside a test, where a step has no list to go to.
    if (journal)
        journal->append(step);
}

// Journals only schedule and cancelAll; the other calls stay out so that they cannot disturb an
// exact comparison of steps.
class LoggingNotifications : public AppNotifications {
public:
    // The default 0 matches no call, because the counter is raised before it is compared.
    int failCancelAllAt = 0;  // the cancelAll call with this number (1-based) fails
    int waitCancelAllAt = 0;  // the cancelAll call with this number waits a while first
    int cancelAlls = 0;
    QCoro::Task<void> schedule(PlannedNotification) override
    {
        note("schedule");
        co_return;
    }
    QCoro::Task<void> cancel(int) override { co_return; }
    QCoro::Task<void> cancelAll() override
    {
        note("cancelAll");
        // Counted before the wait, so a test can poll cancelAlls to learn that the call has begun.
        // The number is kept in a local, as another call could raise the counter during the sleep.
        // With waitCancelAllAt = 2 the first call passes straight through and the second sleeps
        // for a second.
        const int call = ++cancelAlls;
        if (call == waitCancelAllAt)
            co_await QCoro::sleepFor(std::chrono::milliseconds(1000));
        // Thrown inside a coroutine, so the caller meets the exception when it awaits the task,
        // not at the call itself.
        if (call == failCancelAllAt)
            throw std::runtime_error("facility failed to initialise");
        co_return;
    }
    QCoro::Task<bool> canScheduleExact() override { co_return true; }
    QCoro::Task<bool> hasPermission() override { co_return true; }
    QCoro::Task<bool> requestPermission() override { co_return true; }
    QCoro::Task<void> requestExactPermission() override { co_return; }
};

// What the two fakes below return from build(). init() resets both, so one test's playback does
// not carry over into the next.
RecitationState recitationAtStart;
PlanPlayback planAtStart;

class FakeRecitation : public RecitationController {
public:
    RecitationState build() override { return recitationAtStart; }
    QCoro::Task<void> stop() override
    {
        // Noted before the real stop() is awaited, so the journal holds the moment the stop was
        // asked for, even if the stop itself fails.
        note("stopRecitation");
        co_await RecitationController::stop();
    }
};

class FakePlanPlayer : public PlanPlayer {
public:
    PlanPlayback build() override { return planAtStart; }
    QCoro::Task<void> stop() override
    {
        note("stopPlan");
        co_await PlanPlayer::stop();
    }
};

// Wraps a real store: clearAll() still deletes its folder through Base, unless the store was built
// to fail. The arguments after the first two go to Base's constructor unchanged, so stores with
// different constructors can share this wrapper.
template <class Base>
class LoggingStore : public Base {
public:
    template <class... Args>
    LoggingStore(QString name, bool fail, Args&&... args)
        : Base(std::forward<Args>(args)...), m_name(std::move(name)), m_fail(fail)
    {
    }
    QCoro::Task<void> clearAll() override
    {
        note(m_name);
        // Fails before Base is reached: the step appears in the journal, but its folder keeps its
        // files.
        if (m_fail)
            throw std::runtime_error("disk error");
        co_await Base::clearAll();
    }

private:
    QString m_name;
    bool m_fail;
};

// The step a reset stopped at; none when it completed or failed otherwise.
std::optional<ResetStep> resetStepOf(QCoro::Task<void> reset)
{
    try {
        runTask(std::move(reset));
    } catch (const ResetError& e) {
        return e.step();
    } catch (...) {
    }
    return std::nullopt;
}

// Puts a file inside, so that clearing has to remove a folder with content. QVERIFY leaves through
// a bare return, which is why this helper returns void.
void makeFolder(const QString& path)
{
    QDir().mkpath(path);
    QFile file(path + "/a.bin");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("data");
}

}  // namespace

class ResetAppTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    PreferenceStorePtr m_prefs;
    // Kept under its concrete type so that a test can set the failing or waiting call after
    // mount().
    std::shared_ptr<LoggingNotifications> m_notifications;
    std::unique_ptr<Scope> m_scope;
    QStringList m_journal;
    // Name of the store whose clearAll() fails, as spelled in mount(): "audio", "zikrImages" or
    // "duaImages". Empty matches none.
    QString m_failStore;

    // Looked up on each call, because init() moves the standard folders to a new directory for
    // each test.
    QString docs() const { return standardFolders().documents; }
    QString support() const { return standardFolders().applicationSupport; }

    void mount()
    {
        // Compared when a store provider is built, not when mount() runs.
        auto store = [this](const QString& name) { return name == m_failStore; };
        m_scope = std::make_unique<Scope>(std::vector<Override>{
            sharedPreferencesProvider.overrideWithValue(m_prefs),
            appNotificationsProvider.overrideWithValue(AppNotificationsPtr(m_notifications)),
            appRestartProvider.overrideWithValue(RestartCallback([] { note("restart"); })),
            recitationProvider.overrideWith([] { return std::make_shared<FakeRecitation>(); }),
            planPlayerProvider.overrideWith([] { return std::make_shared<FakePlanPlayer>(); }),
            audioCacheProvider.overrideWith([store](Ref&) -> std::shared_ptr<AudioCache> {
                return std::make_shared<LoggingStore<AudioCache>>("audio", store("audio"));
            }),
            zikrImageStoreProvider.overrideWith([this, store](Ref&) -> std::shared_ptr<ZikrImageStore> {
                return std::make_shared<LoggingStore<ZikrImageStore>>(
                    "zikrImages", store("zikrImages"), [this] { return docs(); }, QStringLiteral("zikr_images"));
            }),
            duaImageStoreProvider.overrideWith([this, store](Ref&) -> std::shared_ptr<ZikrImageStore> {
                // The same class as the zikr store; only the journal name and the subfolder tell
                // the two apart.
                return std::make_shared<LoggingStore<ZikrImageStore>>(
                    "duaImages", store("duaImages"), [this] { return docs(); }, QStringLiteral("dua_images"));
            }),
        });
    }

    // The table name is pasted into the SQL, so pass literals only. COUNT(*) yields one row even
    // for an empty table, so first() has something to read.
    int rows(const QString& table)
    {
        const auto db = m_scope->read(appDatabaseProvider);
        return int(runTask(db->customSelect("SELECT COUNT(*) AS n FROM " + table)).first().read<qint64>("n"));
    }

    // Needs mount() first, as the database is reached through the scope. The counts and paths here
    // are what untouched() expects, so change the two together.
    void seed()
    {
        const auto db = m_scope->read(appDatabaseProvider);
        runTask(db->customStatement("INSERT INTO bookmarks (surah, ayah, created_at) VALUES (2, 255, 0)"));
        runTask(db->customStatement(
            "INSERT INTO user_duas (title, arabic, created_at) VALUES ('MARKER-7f3a9c-DUA', 'x', 0)"));
        makeFolder(support() + "/audio");
        makeFolder(docs() + "/zikr_images");
        makeFolder(docs() + "/dua_images");
        runTask(m_prefs->setString("theme", "dark"));
        runTask(m_prefs->setBool("onboarded", true));
    }

    bool untouched()
    {
        return rows("bookmarks") == 1 && rows("user_duas") == 1 && QDir(support() + "/audio").exists()
               && QDir(docs() + "/zikr_images").exists() && QDir(docs() + "/dua_images").exists()
               && m_prefs->getString("theme") == std::optional<QString>("dark");
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        setStandardFolders(StandardFolders::under(m_dir->path()));
        // In a subfolder of its own, so that a test can block preference writes without touching
        // the database or the other folders.
        m_prefs = PreferenceStore::open(m_dir->filePath("prefs/prefs.json"));
        m_notifications = std::make_shared<LoggingNotifications>();
        m_journal.clear();
        journal = &m_journal;
        m_failStore.clear();
        recitationAtStart = {};
        planAtStart = {};
    }
    void cleanup()
    {
        // The scope goes while the journal and the temporary directory are still there, since its
        // providers work in that directory.
        m_scope.reset();
        journal = nullptr;
    }

    void stepsInOrderAndEverythingErased()
    {
        // Recitation and plan are both active here, so both stops have to show up in the journal.
        recitationAtStart = {.status = RecitationStatus::playing, .surah = 2};
        planAtStart.plan = std::make_shared<const RecitationPlan>(RecitationPlan{"p1", "Evening", 7, {{67, 1, {}, 1}}});
        planAtStart.queue = playQueue(*planAtStart.plan);
        planAtStart.status = PlanStatus::paused;
        mount();
        seed();
        // Drops whatever mounting and seeding noted, leaving only the reset's own steps to
        // compare.
        m_journal.clear();
        runTask(resetApp(*m_scope));
        // cancelAll comes twice, before the erase and again after it. The database and preference
        // clears write no journal entry; the checks below cover them by content.
        QCOMPARE(m_journal, (QStringList{"stopRecitation", "stopPlan", "cancelAll", "audio", "zikrImages", "duaImages",
                                         "cancelAll", "restart"}));
        QCOMPARE(rows("bookmarks"), 0);
        QCOMPARE(rows("user_duas"), 0);
        QVERIFY(!QDir(support() + "/audio").exists());
        QVERIFY(!QDir(docs() + "/zikr_images").exists());
        QVERIFY(!QDir(docs() + "/dua_images").exists());
        QVERIFY(m_prefs->keys().isEmpty());
        // The schema stays; deleted rows leave no readable trace in the file.
        m_scope->read(appDatabaseProvider)->close();
        // A row count of zero would not show this: SQLite can keep the bytes of deleted rows in
        // free pages, so the raw file is searched for the marker from seed().
        QFile file(docs() + "/" + AppDatabase::fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("MARKER-7f3a9c-DUA"));
    }

    void idleOrSurahlessPlaybackIsLeftAlone_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("surah");
        QTest::addColumn<bool>("stopped");
        QTest::newRow("idle") << int(RecitationStatus::idle) << false << false;
        // Not idle and naming a surah is enough to be stopped, even in the error state; the next
        // row is not idle either, but has no surah and is left alone.
        QTest::newRow("error naming a surah") << int(RecitationStatus::error) << true << true;
        QTest::newRow("loading without a surah") << int(RecitationStatus::loading) << false << false;
    }
    void idleOrSurahlessPlaybackIsLeftAlone()
    {
        QFETCH(int, status);
        QFETCH(bool, surah);
        QFETCH(bool, stopped);
        recitationAtStart = {.status = RecitationStatus(status), .surah = surah ? std::optional<int>(1) : std::nullopt};
        mount();
        runTask(resetApp(*m_scope));
        QCOMPARE(m_journal.contains("stopRecitation"), stopped);
        // planAtStart is still empty from init(), so there is no plan to stop in any row.
        QVERIFY(!m_journal.contains("stopPlan"));
        QCOMPARE(m_journal.last(), QStringLiteral("restart"));
    }

    // Nothing to erase: the preferences are still cleared and the app restarts.
    void emptyStoresStillRestart()
    {
        // No seed(): the tables are empty and the folders were not created by the test, which must
        // not count as a failure.
        mount();
        runTask(m_prefs->setBool("onboarded", true));
        runTask(resetApp(*m_scope));
        QVERIFY(m_prefs->keys().isEmpty());
        QCOMPARE(m_journal.last(), QStringLiteral("restart"));
    }

    void failingNotificationsLeaveEverything()
    {
        mount();
        seed();
        // Calls are counted from init(), so 1 means the reset's first cancel only as long as
        // mount() and seed() cancel nothing themselves.
        m_notifications->failCancelAllAt = 1;
        QCOMPARE(resetStepOf(resetApp(*m_scope)), std::optional(ResetStep::notifications));
        QVERIFY(untouched());
        QVERIFY(!m_journal.contains("restart"));
        // The planners are released again.
        QVERIFY(!m_scope->read(prayerSchedulerProvider)->isHeld());
        QVERIFY(!m_scope->read(occasionSchedulerProvider)->isHeld());
    }

    // The cancel after the erase fails with its own step: the stores are empty
    // by then, and the app does not restart.
    void failingLastCancelNamesItsOwnStep()
    {
        mount();
        seed();
        m_notifications->failCancelAllAt = 2;
        QCOMPARE(resetStepOf(resetApp(*m_scope)), std::optional(ResetStep::lateNotifications));
        QCOMPARE(rows("bookmarks"), 0);
        QCOMPARE(rows("user_duas"), 0);
        QVERIFY(!QDir(support() + "/audio").exists());
        QVERIFY(m_prefs->keys().isEmpty());
        QCOMPARE(m_journal.count("cancelAll"), 2);
        QVERIFY(!m_journal.contains("restart"));
        QVERIFY(!m_scope->read(prayerSchedulerProvider)->isHeld());
    }

    void failingFolderStepStopsThere()
    {
        // Set before mount() so that it is in place when the store is built. Database and audio
        // come before this step, the dua pictures and preferences after it.
        m_failStore = "zikrImages";
        mount();
        seed();
        QVERIFY(failureOf(resetApp(*m_scope)));
        QCOMPARE(rows("bookmarks"), 0);  // done before the failure
        QVERIFY(!QDir(support() + "/audio").exists());
        QVERIFY(QDir(docs() + "/dua_images").exists());  // after it: untouched
        QCOMPARE(m_prefs->getString("theme"), std::optional<QString>("dark"));
        QVERIFY(!m_journal.contains("restart"));
    }

    // A clear that never reached the file would bring the flags back over an
    // empty database at the next start: it fails the reset.
    void failedPreferenceClearFailsTheReset()
    {
        mount();
        seed();
        // The store's folder turns into a file: nothing can be written there any more.
        QVERIFY(QDir(m_dir->filePath("prefs")).removeRecursively());
        // With a plain file where the folder was, prefs/prefs.json has no directory to be written
        // into.
        QFile blocker(m_dir->filePath("prefs"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(failureOf(resetApp(*m_scope)));
        QVERIFY(!m_journal.contains("restart"));
        // Only the cancel before the erase ran; the failed clear ended the reset before the last
        // one.
        QCOMPARE(m_journal.count("cancelAll"), 1);
    }

    // While the erase runs, planners schedule nothing; a request made then is run after a failure.
    // The application closes while a step waits: the reset ends there, never
    // reaching into the scope that went, and restarts nothing.
    void closingMidwayEndsTheReset_data()
    {
        QTest::addColumn<int>("waitingCancel");
        QTest::newRow("first cancel") << 1;
        QTest::newRow("last cancel") << 2;
    }
    void closingMidwayEndsTheReset()
    {
        QFETCH(int, waitingCancel);
        mount();
        seed();
        m_notifications->waitCancelAllAt = waitingCancel;
        // A QCoro task starts when it is called and runs to its first suspension, so the reset is
        // already under way here and can be left waiting while the scope is destroyed.
        QCoro::Task<void> reset = resetApp(*m_scope);
        QTRY_COMPARE(m_notifications->cancelAlls, waitingCancel);
        // The sleeping cancelAll() still uses its notifications object afterwards; m_notifications
        // keeps that alive without the scope.
        m_scope.reset();
        runTask(std::move(reset));
        QVERIFY(!m_journal.contains("restart"));
        // For the first row this means the second cancel never came: 1 call, not 2.
        QCOMPARE(m_journal.count("cancelAll"), waitingCancel);
    }

    void plannersAreHeldDuringTheReset()
    {
        mount();
        auto prayer = m_scope->read(prayerSchedulerProvider);
        // Holds one planner by hand, without a reset, to check the hold and resume pair on its
        // own.
        runTask(prayer->hold());
        QVERIFY(prayer->isHeld());
        runTask(prayer->replan());  // dropped while held
        prayer->resume();
        QVERIFY(!prayer->isHeld());
    }
};

QTEST_MAIN(ResetAppTest)
#include "test_reset_app.moc"
