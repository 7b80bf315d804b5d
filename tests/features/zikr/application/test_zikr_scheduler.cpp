// The zikr reminder scheduler over a real database and preference file, with a
// recording notification service, a fixed clock and a fixed device zone.
#include "core/l10n/locale_controller.h"
#include "core/platform/standard_folders.h"
#include "core/prefs/preference_store.h"
#include "core/time/clock_provider.h"
#include "core/time/device_zone.h"
#include "data/db/app_database.h"
#include "features/prayer_times/application/place_controller.h"
#include "features/prayer_times/domain/place.h"
#include "features/prayer_times/domain/prayer_day.h"
#include "features/zikr/application/zikr_scheduler.h"
#include "features/zikr/data/zikr_repository.h"
#include "features/zikr/domain/zikr_reminder_plan.h"
#include "support/fake_notifications.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <QTest>

using namespace velu;
using velu::test::FakeNotifications;
using velu::test::runTask;

namespace {

// Serves as the device zone and builds the expected times, so results do not depend on the
// machine; 09:00 here is 04:00 UTC.
const QTimeZone kKarachi("Asia/Karachi");  // UTC+5
const Place kMakkah{
    "Makkah al Mukarramah", QStringLiteral("مكة المكرمة"), "Saudi Arabia", 21.42664, 39.82563, "Asia/Riyadh", false};

// Id 0 makes save() insert a new row. The start lies before the tests' date, so the schedule
// already runs, and one completion is enough to finish a day.
Zikr dailyZikr(const QString& name, QList<int> minutes, QList<PrayerAnchor> anchors = {})
{
    ZikrSchedule s;
    s.start = LocalDay{2025, 1, 1};
    s.reminderMinutes = minutes;
    s.prayerReminders = anchors;
    s.timesPerDay = 1;
    return Zikr{0, name, {ZikrItem{PhraseSource{QStringLiteral("A")}, 3}}, s};
}

// An absent key gives an empty set. Text that is no number becomes 0, so a bad entry shows up as a
// mismatch with the pending ids.
QSet<int> idsIn(const PreferenceStore& prefs)
{
    QSet<int> ids;
    for (const QString& s : prefs.getStringList("zikr_alert_ids").value_or(QStringList()))
        ids.insert(s.toInt());
    return ids;
}

}  // namespace

// Qt Test calls init() and cleanup() around each test and each data row, on one object. What a
// scope is given is fixed when makeScope() builds it, so a test that changes the language or the
// stored place builds a new scope before it re-plans. The fake service and the preferences outlive
// that swap and show what was scheduled and recorded.
class TestZikrScheduler : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void schedulesAndStores_data();
    void schedulesAndStores();
    void staleIdsOfItsBandAreCancelled();
    void prayerAnchorsFollowThePlace();
    void aRequestDuringARunRunsAgainAfterIt();
    void failingServiceKeepsTheOldList();

private:
    std::unique_ptr<Scope> makeScope();
    ZikrRepositoryPtr repo() { return m_scope->read(zikrRepositoryProvider); }
    std::shared_ptr<ZikrScheduler> scheduler() { return m_scope->read(zikrSchedulerProvider); }

    std::unique_ptr<QTemporaryDir> m_dir;
    PreferenceStorePtr m_prefs;
    std::shared_ptr<FakeNotifications> m_fake;
    QDateTime m_now;
    // Not set by init(), so a row's language stays for later tests; a test that checks texts must
    // set it and rebuild the scope.
    QString m_language = QStringLiteral("en-US");
    std::unique_ptr<Scope> m_scope;
};

void TestZikrScheduler::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Must come before makeScope(), as the real database lives under these folders.
    setStandardFolders(StandardFolders::under(m_dir->path()));
    m_prefs = PreferenceStore::open(m_dir->filePath("prefs.json"));
    m_fake = std::make_shared<FakeNotifications>();
    m_now = QDateTime(QDate(2025, 3, 1), QTime(9, 0), kKarachi);
    m_scope = makeScope();
}

void TestZikrScheduler::cleanup()
{
    // The scope goes first, so that nothing it holds still uses files in the folder when that is
    // deleted.
    m_scope.reset();
    m_dir.reset();
}

std::unique_ptr<Scope> TestZikrScheduler::makeScope()
{
    // Copied into the clock, so time stands still for this scope even if m_now changes.
    const QDateTime now = m_now;
    return std::make_unique<Scope>(std::vector<Override>{
        sharedPreferencesProvider.overrideWithValue(m_prefs),
        appNotificationsProvider.overrideWithValue(AppNotificationsPtr(m_fake)),
        clockProvider.overrideWithValue(Clock([now] { return now; })),
        deviceLanguagesProvider.overrideWithValue(QStringList{m_language}),
        deviceZoneProvider.overrideWithValue(kKarachi),
    });
}

void TestZikrScheduler::schedulesAndStores_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("channel");
    QTest::newRow("en") << "en-GB"
                        << "1 of 1 remaining today"
                        << "Zikr reminders";
    QTest::newRow("ar") << "ar-EG" << QString::fromUtf8("متبقٍ ١ من ١ اليوم") << QString::fromUtf8("تذكيرات الذكر");
    QTest::newRow("ur") << "ur-PK" << QString::fromUtf8("آج ۱ میں سے ۱ باقی")
                        << QString::fromUtf8("ذکر کی یاد دہانیاں");
}

// 08:00 and 21:00 at 09:00: thirteen reminders, in the interface language.
void TestZikrScheduler::schedulesAndStores()
{
    QFETCH(QString, language);
    QFETCH(QString, body);
    QFETCH(QString, channel);
    m_language = language;
    // The scope from init() still has the former language.
    m_scope = makeScope();
    const qint64 id = runTask(repo()->save(dailyZikr(QStringLiteral("Evening"), {480, 1260})));
    runTask(scheduler()->replan());
    // Two a day over seven days make 14, less the 08:00 that has passed.
    QCOMPARE(m_fake->pending.size(), 13);
    const PlannedNotification first = m_fake->calls.first().notification;
    QCOMPARE(first.at, QDateTime(QDate(2025, 3, 1), QTime(21, 0), kKarachi).toUTC());
    QCOMPARE(first.id, zikrReminderId(id, LocalDay{2025, 3, 1}, 1));
    QCOMPARE(first.title, QStringLiteral("Evening"));
    QCOMPARE(first.body, body);
    QCOMPARE(first.channelName, channel);
    QCOMPARE(first.channelPrefix, QStringLiteral("zikr"));
    QCOMPARE(first.style, AlertStyle::sound);
    QCOMPARE(first.tone, AlertTone::tune);
    QCOMPARE(idsIn(*m_prefs), QSet<int>(m_fake->pending.keyBegin(), m_fake->pending.keyEnd()));

    // A completion today ends today's reminder at the next re-plan.
    runTask(repo()->addCompletion(id, m_now.addSecs(-600)));
    // The completion at 08:50 falls on the same local day and meets the one time per day, so 13
    // becomes 12.
    runTask(scheduler()->replan());
    QCOMPARE(m_fake->pending.size(), 12);
    QVERIFY(!m_fake->pending.contains(first.id));
}

// Stored 12 (another planner's), x (unreadable) and an id of the band the
// plan lacks: only that one is cancelled.
void TestZikrScheduler::staleIdsOfItsBandAreCancelled()
{
    runTask(m_prefs->setStringList("zikr_alert_ids", {"12", "1500000000", "x"}));
    // No zikr is saved, so the plan is empty and each stored id is left over. The band starts at
    // 1,000,000,000, far above 12.
    runTask(scheduler()->replan());
    QCOMPARE(m_fake->cancelledIds(), QList<int>{1500000000});
    // The list is rewritten as empty, so 12 and x leave it without a cancel call. An absent key
    // would give nullopt and fail here.
    QCOMPARE(m_prefs->getStringList("zikr_alert_ids"), QStringList());
}

void TestZikrScheduler::prayerAnchorsFollowThePlace()
{
    runTask(repo()->save(dailyZikr(QStringLiteral("Dawn"), {}, {{Prayer::fajr, -10}, {Prayer::isha, 15}})));
    runTask(scheduler()->replan());
    QVERIFY(m_fake->pending.isEmpty());  // no place: anchors give nothing

    runTask(m_prefs->setString("place", encodePlace(kMakkah)));
    m_scope = makeScope();
    // Two anchors over seven days make 14, less today's fajr.
    runTask(scheduler()->replan());
    // Today's fajr has passed at 09:00 in Karachi (07:00 in Makkah); isha is to come.
    QCOMPARE(m_fake->pending.size(), 13);
    // The expected time comes from the same calculation with default settings, as the test stores
    // none. Isha plus 15 minutes is then compared as an instant, whatever zone it is held in.
    const auto days = prayerDaysFrom(7, m_now.toUTC(), kMakkah, PrayerSettings{});
    const QDateTime isha = days.first().times.value(Prayer::isha).addSecs(15 * 60);
    QCOMPARE(m_fake->calls.last().notification.at.isValid(), true);
    bool found = false;
    for (const auto& n : m_fake->pending)
        found = found || n.at == isha;
    QVERIFY(found);
}

// A re-plan asked for while one runs runs after it, so the reminders of a zikr
// deleted in between are cancelled and nothing is left scheduled unrecorded.
void TestZikrScheduler::aRequestDuringARunRunsAgainAfterIt()
{
    const qint64 keep = runTask(repo()->save(dailyZikr(QStringLiteral("Keep"), {1200})));
    // 600 is 10:00 and 1200 is 20:00, both still to come at 09:00, so the first run has reminders
    // of both zikrs to schedule.
    const qint64 gone = runTask(repo()->save(dailyZikr(QStringLiteral("Gone"), {600})));
    m_fake->hold = true;
    spawn(scheduler()->replan(), QStringLiteral("first"));
    // Waits until the first run is inside a service call; by then its plan is made, and the
    // removal below comes too late for it.
    QTRY_VERIFY(m_fake->active > 0);
    runTask(repo()->remove(gone));
    auto second = scheduler()->replan();
    // Cleared before release(), or the calls that follow would be held again.
    m_fake->hold = false;
    m_fake->release();
    runTask(std::move(second));
    // At no moment were two service calls open, so the two runs did not interleave.
    QVERIFY(m_fake->maxActive <= 1);
    QSet<qint64> zikrsPending;
    // Undoes the id layout: 1,000,020,013 less 1,000,000,000 is 20,013, and dividing by 10,000
    // leaves zikr 2.
    for (int id : m_fake->pending.keys())
        zikrsPending.insert((id - 1'000'000'000) / 10'000);
    QCOMPARE(zikrsPending, QSet<qint64>{keep});
    QCOMPARE(idsIn(*m_prefs), QSet<int>(m_fake->pending.keyBegin(), m_fake->pending.keyEnd()));
}

void TestZikrScheduler::failingServiceKeepsTheOldList()
{
    runTask(repo()->save(dailyZikr(QStringLiteral("Z"), {600, 1200})));
    runTask(m_prefs->setStringList("zikr_alert_ids", {"1000000001"}));
    // The plan holds 14 reminders, so the third call is reached with some already scheduled.
    m_fake->failAtCall = 3;
    bool failed = false;
    try {
        runTask(scheduler()->replan());
    } catch (const std::exception&) {
        failed = true;
    }
    QVERIFY(failed);
    // The old ids must survive a failed run, or the next one could not know that they may need
    // cancelling.
    QCOMPARE(m_prefs->getStringList("zikr_alert_ids"), QStringList{"1000000001"});
}

QTEST_GUILESS_MAIN(TestZikrScheduler)
#include "test_zikr_scheduler.moc"
