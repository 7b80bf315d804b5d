// The occasion switch, the banner's dismissal and the occasion reminder planner,
// over a real preference file, with a recording notification service and a
// fixed device zone.
#include "core/l10n/locale_controller.h"
#include "core/notifications/notification_errors.h"
#include "core/prefs/preference_store.h"
#include "core/time/clock_provider.h"
#include "core/time/device_zone.h"
#include "features/home/application/occasion_scheduler.h"
#include "features/home/application/occasion_settings.h"
#include "features/home/domain/occasion.h"
#include "support/fake_notifications.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <QTest>

using namespace velu;
using velu::test::FakeNotifications;
using velu::test::runTask;

namespace {

const QTimeZone kKarachi("Asia/Karachi");  // UTC+5, no daylight saving
const QDate kFriday(2025, 11, 7);          // a plain Friday, 16 Jumada al-Awwal

}  // namespace

// init() gives every test and data row a new folder, preference store, notification recorder and
// clock. A scope is then made with makeScope() once the preferences and the clock are as the test
// wants them. The store outlives the scopes, so a second scope over it acts as a restarted app.
class TestOccasionScheduler : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void switchAndDismissal();
    void nineOClockIsTheEdge_data();
    void nineOClockIsTheEdge();
    void texts_data();
    void texts();
    void offOrNotPermittedCancelsEverything_data();
    void offOrNotPermittedCancelsEverything();
    void zoneFailureChangesNothing();
    void failingScheduleKeepsTheOldList();
    void deviceZoneFallsBackByOffset();

private:
    std::unique_ptr<Scope> makeScope(std::optional<Override> zone = std::nullopt);

    // Members are destroyed in reverse order, so standing first keeps the folder in place until
    // the store that writes into it has been released.
    std::unique_ptr<QTemporaryDir> m_dir;
    PreferenceStorePtr m_prefs;
    std::shared_ptr<FakeNotifications> m_fake;
    std::shared_ptr<QDateTime> m_now;
};

void TestOccasionScheduler::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_prefs = PreferenceStore::open(m_dir->filePath("prefs.json"));
    m_fake = std::make_shared<FakeNotifications>();
    // The clock starts one minute before nine, so today's reminder is still due in every test that
    // doesn't move it.
    m_now = std::make_shared<QDateTime>(QDateTime(kFriday, QTime(8, 59), kKarachi));
}

std::unique_ptr<Scope> TestOccasionScheduler::makeScope(std::optional<Override> zone)
{
    // The lambda takes a copy of the shared pointer rather than this. It reads the time at each
    // call, so a change made through m_now is seen by a scope that already exists.
    auto now = m_now;
    std::vector<Override> overrides{
        sharedPreferencesProvider.overrideWithValue(m_prefs),
        appNotificationsProvider.overrideWithValue(AppNotificationsPtr(m_fake)),
        clockProvider.overrideWithValue(Clock([now] { return *now; })),
        deviceLanguagesProvider.overrideWithValue(QStringList{QStringLiteral("en-US")}),
    };
    // The device zone is always replaced, by the caller's override or by Karachi, so the result
    // doesn't depend on the machine's own zone.
    overrides.push_back(zone ? *zone : deviceZoneProvider.overrideWithValue(kKarachi));
    return std::make_unique<Scope>(std::move(overrides));
}

void TestOccasionScheduler::switchAndDismissal()
{
    {
        auto scope = makeScope();
        // With nothing stored the reminders are on and no banner has been dismissed.
        QCOMPARE(scope->read(occasionRemindersProvider), true);
        QCOMPARE(scope->read(occasionDismissedProvider), std::nullopt);
        runTask(scope->notifier(occasionRemindersProvider).set(false));
        // The dismissal is kept as the date in ISO form, so it belongs to one day.
        runTask(scope->notifier(occasionDismissedProvider).dismiss(QDate(2030, 3, 1)));
        QCOMPARE(scope->read(occasionRemindersProvider), false);
        QCOMPARE(scope->read(occasionDismissedProvider), QStringLiteral("2030-03-01"));
    }
    // A restart the same day finds both.
    auto rebuilt = makeScope();
    QCOMPARE(rebuilt->read(occasionRemindersProvider), false);
    QCOMPARE(rebuilt->read(occasionDismissedProvider), QStringLiteral("2030-03-01"));
    // The value is also read from the store directly, which pins the key it is saved under.
    QCOMPARE(m_prefs->getBool("occasion_reminders"), false);
}

void TestOccasionScheduler::nineOClockIsTheEdge_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<bool>("todayPlanned");
    // Together with the next two rows this fixes the edge to the second: 08:59:59 still plans
    // today, 09:00 no longer does.
    QTest::newRow("08:59") << QTime(8, 59) << true;
    QTest::newRow("08:59:59") << QTime(8, 59, 59) << true;
    QTest::newRow("09:00") << QTime(9, 0) << false;
    QTest::newRow("15:00") << QTime(15, 0) << false;
}

// Today's reminder is planned before 09:00 in the device's zone, not from 09:00.
void TestOccasionScheduler::nineOClockIsTheEdge()
{
    QFETCH(QTime, now);
    QFETCH(bool, todayPlanned);
    *m_now = QDateTime(kFriday, now, kKarachi).toUTC();
    auto scope = makeScope();
    // The clock now reads in UTC: 08:59 in Karachi is 03:59 there. The planner has to convert it
    // to the device's zone, or 09:00 would look like 04:00 and today would still be planned.
    runTask(scope->read(occasionSchedulerProvider)->replan());
    QVERIFY(m_fake->count("schedule") > 0);
    // The first schedule call is found by counting back from the end, which works because the
    // schedule calls come last and together. With 9 calls, 8 of them schedules, it is the one at
    // index 1.
    const PlannedNotification first = m_fake->calls.at(m_fake->calls.size() - m_fake->count("schedule")).notification;
    QCOMPARE(first.id == occasionReminderId(kFriday), todayPlanned);
    // Nine o'clock at UTC+5 is 04:00 UTC. The comparison is between moments, so the zone each side
    // is written in doesn't matter.
    if (todayPlanned)
        QCOMPARE(first.at, QDateTime(kFriday, QTime(4, 0), QTimeZone::utc()));
    QStringList stored;
    // The stored list must hold the scheduled ids, as text and in the same order, since the next
    // replan knows from it what to cancel.
    for (int id : m_fake->scheduledIds()) {
        QVERIFY(isOccasionReminderId(id));
        stored << QString::number(id);
    }
    QCOMPARE(m_prefs->getStringList("occasion_alert_ids"), stored);
}

void TestOccasionScheduler::texts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("channel");
    QTest::newRow("en") << "en" << QStringLiteral("Jumu\u02BFah Mubarak") << "Read Surah Al-Kahf today"
                        << "Fridays and occasions";
    QTest::newRow("ar") << "ar" << QStringLiteral("جمعة مباركة") << QStringLiteral("اقرأ سورة الكهف اليوم")
                        << QStringLiteral("الجمعة والمناسبات");
    QTest::newRow("ur") << "ur" << QStringLiteral("جمعہ مبارک") << QStringLiteral("آج سورۂ کہف پڑھیں")
                        << QStringLiteral("جمعہ اور مواقع");
}

void TestOccasionScheduler::texts()
{
    QFETCH(QString, locale);
    // The language is stored before the scope is made, so the planner finds it there from the
    // start.
    runTask(m_prefs->setString("locale", locale));
    auto scope = makeScope();
    runTask(scope->read(occasionSchedulerProvider)->replan());
    QVERIFY(m_fake->count("schedule") > 0);
    const PlannedNotification n = m_fake->calls.at(1).notification;  // after hasPermission
    QCOMPARE(n.id, occasionReminderId(kFriday));
    QTEST(n.title, "title");
    QTEST(n.body, "body");
    QTEST(n.channelName, "channel");
    // Sound, tone and channel prefix are the same in every language; only the title, the body and
    // the channel's name are translated.
    QCOMPARE(n.style, AlertStyle::sound);
    QCOMPARE(n.tone, AlertTone::tune);
    QCOMPARE(n.channelPrefix, QStringLiteral("occasion"));
}

void TestOccasionScheduler::offOrNotPermittedCancelsEverything_data()
{
    QTest::addColumn<bool>("switchedOn");
    QTest::addColumn<bool>("permitted");
    QTest::newRow("switch off") << false << true;
    QTest::newRow("not permitted") << true << false;
}

// Every stored occasion id is cancelled; prayer and zikr ids stay untouched.
void TestOccasionScheduler::offOrNotPermittedCancelsEverything()
{
    QFETCH(bool, switchedOn);
    QFETCH(bool, permitted);
    runTask(m_prefs->setBool("occasion_reminders", switchedOn));
    // Two of these are occasion ids. The others are ids of another kind and a text that is no
    // number, and the planner must pass over them without failing.
    runTask(m_prefs->setStringList("occasion_alert_ids", {"2100020399", "203003010", "1000000001", "x", "2100039999"}));
    m_fake->permitted = permitted;
    auto scope = makeScope();
    runTask(scope->read(occasionSchedulerProvider)->replan());
    // Just the two occasion ids are cancelled, in the order they were stored. Both fit in an int,
    // whose upper limit is 2147483647.
    QCOMPARE(m_fake->cancelledIds(), (QList<int>{2100020399, 2100039999}));
    QCOMPARE(m_fake->count("schedule"), 0);
    // The switch is looked at first: when it is off, the permission isn't even asked for.
    QCOMPARE(m_fake->count("hasPermission"), switchedOn ? 1 : 0);
    // The whole list is emptied, including the entries that were passed over.
    QCOMPARE(m_prefs->getStringList("occasion_alert_ids"), QStringList{});
}

void TestOccasionScheduler::zoneFailureChangesNothing()
{
    runTask(m_prefs->setStringList("occasion_alert_ids", {"2100020399"}));
    // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
    // exception is then carried by the task and appears where the task is awaited, as a failed
    // lookup would.
    auto scope = makeScope(deviceZoneProvider.overrideWith([](Ref&) -> QCoro::Task<QTimeZone> {
        throw std::runtime_error("time-zone lookup failed");
        co_return QTimeZone::utc();
    }));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(scope->read(occasionSchedulerProvider)->replan()));
    // Not even the permission was asked for, so the zone must be known before the notification
    // service is touched. The old reminders therefore stay as they were.
    QVERIFY(m_fake->calls.isEmpty());
    QCOMPARE(m_prefs->getStringList("occasion_alert_ids"), QStringList{"2100020399"});
}

void TestOccasionScheduler::failingScheduleKeepsTheOldList()
{
    runTask(m_prefs->setStringList("occasion_alert_ids", {"2100020399"}));
    m_fake->failAtCall = 2;
    auto scope = makeScope();
    QVERIFY_THROWS_EXCEPTION(NotificationError, runTask(scope->read(occasionSchedulerProvider)->replan()));
    // The list is replaced only after the scheduling has succeeded. Until then it still names the
    // old ids, and a later replan can cancel them.
    QCOMPARE(m_prefs->getStringList("occasion_alert_ids"), QStringList{"2100020399"});
}

void TestOccasionScheduler::deviceZoneFallsBackByOffset()
{
    // The offset of a zone depends on the date, so a fixed moment is passed in for the comparison.
    const QDateTime now = QDateTime(QDate(2025, 1, 15), QTime(12, 0), QTimeZone::utc());
    QCOMPARE(resolveDeviceZone("Asia/Karachi", 5 * 3600, now).id(), QByteArray("Asia/Karachi"));
    // The name is unknown, so the offset of 18000 seconds decides, and the zone found must be five
    // hours ahead at that moment.
    const QTimeZone byOffset = resolveDeviceZone("Nowhere/Atlantis", 5 * 3600, now);
    QCOMPARE(byOffset.offsetFromUtc(now), 5 * 3600);
    // An offset of 18017 seconds isn't a whole number of minutes, and the result is plain UTC.
    QCOMPARE(resolveDeviceZone("", 5 * 3600 + 17, now), QTimeZone::utc());
}

// Nothing here draws, so this main makes do without a GUI application.
QTEST_GUILESS_MAIN(TestOccasionScheduler)
#include "test_occasion_scheduler.moc"
