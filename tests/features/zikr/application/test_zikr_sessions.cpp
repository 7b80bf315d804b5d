// The session controller and the zikr providers over a real database and
// preference file: feedback per tap, the stored session across restarts,
// stale stored sessions, completions, today's status and summary, and the
// month activity.
#include "core/haptics/haptics.h"
#include "core/platform/standard_folders.h"
#include "core/prefs/preference_store.h"
#include "core/sounds/chimes.h"
#include "core/state/await_value.h"
#include "core/time/clock_provider.h"
#include "core/time/device_zone.h"
#include "data/db/app_database.h"
#include "features/zikr/application/session_controller.h"
#include "features/zikr/application/zikr_scheduler.h"
#include "features/zikr/application/zikr_today.h"
#include "features/zikr/data/session_store.h"
#include "features/zikr/data/zikr_repository.h"
#include "support/run_task.h"
#include "support/zikr_recorders.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace velu;
using velu::test::runTask;
using Log = std::shared_ptr<QStringList>;

namespace {

const QTimeZone kKarachi("Asia/Karachi");

// Targets become items named A, B, C and so on: {3, 1} gives A three times, then B once.
QList<ZikrItem> phrases(std::initializer_list<int> targets)
{
    QList<ZikrItem> items;
    char name = 'A';
    for (int t : targets)
        items << ZikrItem{PhraseSource{QString(QChar(name++))}, t};
    return items;
}

// Carries no reminders; the start lies before the tests' date, so the schedule is due on it.
ZikrSchedule everyDay(int timesPerDay)
{
    ZikrSchedule s;
    s.start = LocalDay{2025, 1, 1};
    s.timesPerDay = timesPerDay;
    return s;
}

}  // namespace

// Each test drives the controller and the providers through one scope, with the recorders writing
// to a shared log in the order things happen. Replacing m_scope stands for an application restart:
// what the controller held in memory is gone, while the database, the preferences and the log
// stay. The clock can be moved by hand, because the scope shares the time instead of copying it.
class TestZikrSessions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void tapsGiveFeedbackAndRecordTheCompletion();
    void milestones_data();
    void milestones();
    void sessionSurvivesARestart();
    void quickTapsStoreTheLastState_data();
    void quickTapsStoreTheLastState();
    void staleStoredSessions_data();
    void staleStoredSessions();
    void leavingCountsAwayTimeOnlyWhenNotPaused();
    void missingOrEmptyZikrGivesNone();
    void todayStatusAndSummary();
    void monthActivityRun();

private:
    std::unique_ptr<Scope> makeScope();
    // Without a schedule the zikr is never due on a day and has no status for today.
    qint64 save(const QList<ZikrItem>& items, std::optional<ZikrSchedule> schedule = std::nullopt);
    SessionController& controller(qint64 id);
    SessionView view(qint64 id);
    void tap(qint64 id, int times = 1);

    std::unique_ptr<QTemporaryDir> m_dir;
    PreferenceStorePtr m_prefs;
    Log m_log;
    std::shared_ptr<QDateTime> m_now;
    std::unique_ptr<Scope> m_scope;
    // Declared after the scope, so the subscriptions are destroyed before it even if cleanup() did
    // not run.
    std::vector<Subscription> m_subs;
};

void TestZikrSessions::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    setStandardFolders(StandardFolders::under(m_dir->path()));
    m_prefs = PreferenceStore::open(m_dir->filePath("prefs.json"));
    m_log = std::make_shared<QStringList>();
    m_now = std::make_shared<QDateTime>(QDateTime(QDate(2025, 3, 1), QTime(12, 0), kKarachi));
    m_scope = makeScope();
}

void TestZikrSessions::cleanup()
{
    // Order matters: subscriptions belong to the scope, and the scope uses files in the folder.
    m_subs.clear();
    m_scope.reset();
    m_dir.reset();
}

std::unique_ptr<Scope> TestZikrSessions::makeScope()
{
    // The old scope is still alive here; the assignment at the caller destroys it once the new one
    // is built. Its subscriptions must be gone by then.
    m_subs.clear();
    // Shares the pointer, so assigning to *m_now moves the clock of a scope that already exists.
    auto now = m_now;
    Log log = m_log;
    return std::make_unique<Scope>(std::vector<Override>{
        sharedPreferencesProvider.overrideWithValue(m_prefs),
        clockProvider.overrideWithValue(Clock([now] { return *now; })),
        deviceZoneProvider.overrideWithValue(kKarachi),
        hapticsProvider.overrideWith(
            [log](Ref&) -> std::shared_ptr<Haptics> { return std::make_shared<test::RecordingHaptics>(log); }),
        chimesProvider.overrideWith(
            [log](Ref&) -> std::shared_ptr<Chimes> { return std::make_shared<test::RecordingChimes>(log); }),
        zikrSchedulerProvider.overrideWith([log](Ref& ref) -> std::shared_ptr<ZikrScheduler> {
            // Stands in for the real scheduler and logs a request for a re-plan, so these tests
            // send no notifications.
            return std::make_shared<test::CountingZikrScheduler>(ref.scope(), log);
        }),
    });
}

qint64 TestZikrSessions::save(const QList<ZikrItem>& items, std::optional<ZikrSchedule> schedule)
{
    return runTask(m_scope->read(zikrRepositoryProvider)->save(Zikr{0, QStringLiteral("z"), items, schedule}));
}

// Each call adds one more subscription, kept until the next makeScope() or cleanup(). The
// reference belongs to the current scope and must not be kept across a restart.
SessionController& TestZikrSessions::controller(qint64 id)
{
    // A screen watches it; without a listener the family member is dropped.
    m_subs.push_back(m_scope->listen(sessionControllerProvider(id), [](const auto&, const auto&) {}));
    return m_scope->notifier(sessionControllerProvider(id));
}

// Waits until the session is loaded. Tests call it before the first tap for that reason, and it
// throws where there is no session, as it has no value to return.
SessionView TestZikrSessions::view(qint64 id)
{
    controller(id);
    const auto value = runTask(awaitValue(*m_scope, sessionControllerProvider(id)));
    if (!value)
        throw std::runtime_error("no session");
    return *value;
}

// Each tap is awaited before the next, so its save has ended; quickTapsStoreTheLastState() covers
// taps that overlap.
void TestZikrSessions::tap(qint64 id, int times)
{
    for (int i = 0; i < times; ++i)
        runTask(controller(id).tap());
}

// Items [3, 1]: tap, tap, complete with the item chime, complete with the done
// chime; one completion, the stored session gone and a re-plan started.
void TestZikrSessions::tapsGiveFeedbackAndRecordTheCompletion()
{
    const qint64 id = save(phrases({3, 1}));
    view(id);
    tap(id, 3);
    QCOMPARE(*m_log, (QStringList{"tap", "tap", "complete", "chime item"}));
    // Finishing an item is not the end of the session, so it is still stored with B to come.
    QVERIFY(m_prefs->getString(SessionStore::keyOf(id)));
    tap(id);
    // Skips the four entries already checked. The re-plan is started without being awaited by the
    // tap, so it is looked for separately and with a wait.
    QCOMPARE(m_log->mid(4, 2), (QStringList{"complete", "chime done"}));
    QTRY_VERIFY(m_log->contains("replan"));
    QVERIFY(!m_prefs->containsKey(SessionStore::keyOf(id)));
    const auto completions = runTask(m_scope->read(zikrRepositoryProvider)->completionsSince(m_now->addDays(-1)));
    // One completion for the whole zikr, not one for each of its two items.
    QCOMPARE(completions.value(id).size(), 1);
    // The session stays on view as complete although its stored copy is gone.
    QVERIFY(view(id).session.complete());
    // A complete session ignores taps.
    m_log->clear();
    tap(id);
    QVERIFY(m_log->isEmpty());
    runTask(controller(id).restart());
    QCOMPARE(view(id).session.itemIndex, 0);
}

void TestZikrSessions::milestones_data()
{
    QTest::addColumn<bool>("milestone");
    QTest::addColumn<bool>("chime");
    QTest::newRow("on") << true << true;
    QTest::newRow("off") << false << false;
}

void TestZikrSessions::milestones()
{
    QFETCH(bool, milestone);
    QFETCH(bool, chime);
    runTask(m_prefs->setBool("counter_milestone", milestone));
    runTask(m_prefs->setBool("counter_chime", chime));
    // The new scope starts with the two settings just written.
    m_scope = makeScope();
    // The second item keeps the session open after 100 taps, so the chime is the one for an item.
    const qint64 id = save(phrases({100, 1}));
    view(id);
    tap(id, 100);
    // One haptic entry for each tap, and one chime at the end when chimes are on.
    QCOMPARE(m_log->size(), 100 + (chime ? 1 : 0));
    // With milestones on, taps 33, 66 and 99 differ; tap n is entry n - 1.
    for (int n = 1; n < 100; ++n)
        QCOMPARE(m_log->at(n - 1), milestone && n % 33 == 0 ? QStringLiteral("milestone") : QStringLiteral("tap"));
    // The tap that reaches the target gives its own feedback whatever the milestone setting.
    QCOMPARE(m_log->at(99), QStringLiteral("complete"));
}

void TestZikrSessions::sessionSurvivesARestart()
{
    const qint64 id = save(phrases({33, 33, 34}));
    view(id);
    // 33 taps finish the first item and 7 go to the second, hence index 1 and count 7 below.
    tap(id, 40);
    const QByteArray stored = m_prefs->getString(SessionStore::keyOf(id))->toUtf8();
    QVERIFY(stored.startsWith(R"({"zikrId":)"));
    m_scope = makeScope();
    m_prefs = PreferenceStore::open(m_dir->filePath("prefs.json"));
    // The preferences were opened again from the file, so the session read next comes from disk
    // and not from the old store's memory.
    m_scope = makeScope();
    const SessionView again = view(id);
    QCOMPARE(again.session.itemIndex, 1);
    QCOMPARE(again.session.count, 7);
}

void TestZikrSessions::quickTapsStoreTheLastState_data()
{
    QTest::addColumn<bool>("quit");
    QTest::newRow("saves awaited") << false;
    QTest::newRow("application quits at once") << true;
}

// Taps faster than the disk: each builds on the one before while earlier saves
// are in flight, the saves meanwhile go out together, and the stored copy is
// the last tap's, also when the application quits before any save returned.
void TestZikrSessions::quickTapsStoreTheLastState()
{
    QFETCH(bool, quit);
    const qint64 id = save(phrases({100, 1}));
    view(id);
    // Saving the zikr and loading the session may have written already, so only the difference
    // counts.
    const int writesBefore = m_prefs->fileWrites();
    // Holds the tasks so that no tap is awaited before the last has begun.
    std::vector<QCoro::Task<void>> taps;
    for (int i = 0; i < 57; ++i)
        taps.push_back(controller(id).tap());
    // Read before the event loop runs again: the count must rise within tap() itself, not after
    // its save.
    QCOMPARE(m_scope->read(sessionControllerProvider(id)).value()->session.count, 57);
    const QString file = m_prefs->filePath();
    if (quit) {
        // Raises the signal without ending the application. With a direct connection, handlers
        // connected directly run before the call returns, so the file can be checked at once.
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    } else {
        for (QCoro::Task<void>& t : taps)
            runTask(std::move(t));
        QCOMPARE(m_prefs->pendingWrites(), 0);
    }
    // One write may be on its way with an early state; a second carries whatever came after it. 57
    // taps must not cost 57 writes.
    QVERIFY(m_prefs->fileWrites() - writesBefore <= 2);
    // A second store opened on the same file shows what is on disk, not what the first one holds
    // in memory.
    const auto stored = SessionStore(PreferenceStore::open(file)).load(id);
    QVERIFY(stored);
    QCOMPARE(stored->count, 57);
    QCOMPARE(stored->itemIndex, 0);
    taps.clear();
    // After a quit the tasks were not awaited, so this waits for writes still open before
    // cleanup() deletes the folder.
    QTRY_COMPARE(m_prefs->pendingWrites(), 0);
}

void TestZikrSessions::staleStoredSessions_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // Empty texts mean that the zikr is edited; the other rows change the stored text.
    QTest::newRow("items edited") << ""
                                  << "";
    QTest::newRow("repeats differ") << R"("repeats":[33,33,34])"
                                    << R"("repeats":[33,33])";
    QTest::newRow("index out of range") << R"("itemIndex":1)"
                                        << R"("itemIndex":7)";
    QTest::newRow("negative index") << R"("itemIndex":1)"
                                    << R"("itemIndex":-1)";
    // An item at its target would already have been left, so a count of 33 of 33 is not a valid
    // state.
    QTest::newRow("count at target") << R"("count":7)"
                                     << R"("count":33)";
}

// A stored session that does not fit the zikr's items is discarded for a new
// one, never indexed out of range.
void TestZikrSessions::staleStoredSessions()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    const qint64 id = save(phrases({33, 33, 34}));
    view(id);
    // Leaves index 1 and count 7 in the store, the values that the rows look for.
    tap(id, 40);
    if (from.isEmpty()) {
        Zikr edited = *runTask(m_scope->read(zikrRepositoryProvider)->get(id));
        // The last target changes from 34 to 33. Index and count would still fit, so it is the
        // stored repeats that give the mismatch away.
        edited.items = phrases({33, 33, 33});
        runTask(m_scope->read(zikrRepositoryProvider)->save(edited));
    } else {
        QString text = *m_prefs->getString(SessionStore::keyOf(id));
        // Fails here if the stored form changes, instead of later with a session that was never
        // altered.
        QVERIFY(text.contains(from));
        runTask(m_prefs->setString(SessionStore::keyOf(id), text.replace(from, to)));
    }
    m_scope = makeScope();
    const SessionView fresh = view(id);
    QCOMPARE(fresh.session.itemIndex, 0);
    QCOMPARE(fresh.session.count, 0);
    // Loading removed the unfit copy, and a new session is not stored until it is tapped.
    QVERIFY(!m_prefs->containsKey(SessionStore::keyOf(id)));
    // 33 taps finish the first item and the 34th counts on the second, so the new session works as
    // usual.
    tap(id, 34);
    QCOMPARE(view(id).session.itemIndex, 1);
}

void TestZikrSessions::leavingCountsAwayTimeOnlyWhenNotPaused()
{
    const qint64 id = save(phrases({33}));
    view(id);
    // A session is stored by its taps; without them there would be nothing to come back to.
    tap(id, 2);
    *m_now = m_now->addSecs(600);
    m_scope = makeScope();
    UtcInstant at = toUtcInstant(m_now->toUTC());
    // The ten minutes away count in full, as the session was left running.
    QCOMPARE(view(id).session.running(at), std::chrono::milliseconds(600'000));
    runTask(controller(id).pause());
    *m_now = m_now->addSecs(600);
    m_scope = makeScope();
    at = toUtcInstant(m_now->toUTC());
    // Twenty minutes have passed since the start, but the last ten were spent paused and do not
    // count.
    QCOMPARE(view(id).session.running(at), std::chrono::milliseconds(600'000));
}

void TestZikrSessions::missingOrEmptyZikrGivesNone()
{
    const qint64 empty = save({});
    controller(empty);
    QCOMPARE(runTask(awaitValue(*m_scope, sessionControllerProvider(empty))), std::nullopt);
    // In a new database with one zikr, this id belongs to none. view() would throw in both cases,
    // so the value is awaited directly.
    controller(empty + 5);
    QCOMPARE(runTask(awaitValue(*m_scope, sessionControllerProvider(empty + 5))), std::nullopt);
}

// Unscheduled, done and not done today: (1 of 2); twice a day with one done.
void TestZikrSessions::todayStatusAndSummary()
{
    const qint64 free = save(phrases({1}));
    const qint64 done = save(phrases({1}), everyDay(1));
    const qint64 twice = save(phrases({1}), everyDay(2));
    ZikrSchedule later = everyDay(1);
    // A month after the tests' date, so it is scheduled but not yet due.
    later.start = LocalDay{2025, 4, 1};
    const qint64 notYet = save(phrases({1}), later);
    runTask(m_scope->read(zikrRepositoryProvider)->addCompletion(done, m_now->addSecs(-3600)));
    runTask(m_scope->read(zikrRepositoryProvider)->addCompletion(twice, m_now->addSecs(-60)));
    // Listens first, so that the provider is kept while its value is awaited.
    auto status = [this](qint64 id) {
        m_subs.push_back(m_scope->listen(todayStatusProvider(id), [](const auto&, const auto&) {}));
        return runTask(awaitValue(*m_scope, todayStatusProvider(id)));
    };
    QCOMPARE(status(free), std::nullopt);
    QCOMPARE(status(notYet), std::nullopt);
    QCOMPARE(status(done), (ZikrTodayStatus{true, 0, 1}));
    // One of two completions is made, so it is not done and 1 of 2 remains; the one above has 0 of
    // 1 left.
    QCOMPARE(status(twice), (ZikrTodayStatus{false, 1, 2}));
    m_subs.push_back(m_scope->listen(todaySummaryProvider, [](const auto&, const auto&) {}));
    // Counts zikrs, not completions: of the two that are due today, one is done.
    QCOMPARE(runTask(awaitValue(*m_scope, todaySummaryProvider)), (ZikrTodaySummary{1, 2}));

    // A completion is heard without a rebuild by hand.
    runTask(m_scope->read(zikrRepositoryProvider)->addCompletion(twice, *m_now));
    // The change reaches the provider through the event loop, hence the wait. The second
    // completion finishes the zikr, which makes 2 of 2.
    QTRY_COMPARE(m_scope->read(todaySummaryProvider).valueOr(std::nullopt), (ZikrTodaySummary{2, 2}));
}

void TestZikrSessions::monthActivityRun()
{
    const qint64 id = save(phrases({1}));
    const auto repo = m_scope->read(zikrRepositoryProvider);
    runTask(repo->addCompletion(id, m_now->addDays(-1)));
    runTask(repo->addCompletion(id, m_now->addDays(-2)));
    runTask(repo->addCompletion(id, m_now->addDays(-4)));
    runTask(repo->addCompletion(id, m_now->addDays(-50)));  // before the 40-day window
    m_subs.push_back(m_scope->listen(monthActivityProvider, [](const auto&, const auto&) {}));
    const MonthActivity activity = runTask(awaitValue(*m_scope, monthActivityProvider));
    // 28 and 27 February make the run and the gap on 26 February ends it. Today has no completion
    // yet, which does not break the run.
    QCOMPARE(activity.run, 2);
    QCOMPARE(activity.today, (LocalDay{2025, 3, 1}));
    // The days 1, 2 and 4 back; the one 50 days back is left out.
    QCOMPARE(activity.days.size(), 3);
    runTask(repo->addCompletion(id, *m_now));
    // Today now joins the two days before it.
    QTRY_COMPARE(m_scope->read(monthActivityProvider).value().run, 3);
}

QTEST_GUILESS_MAIN(TestZikrSessions)
#include "test_zikr_sessions.moc"
