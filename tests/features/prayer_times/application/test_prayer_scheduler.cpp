// The prayer alert settings and the scheduler that brings the pending
// notifications in line with the plan, over a real preference file and real
// prayer days, with a notification service that records what it is given.
#include "core/l10n/locale_controller.h"
#include "core/notifications/notification_errors.h"
#include "core/prefs/preference_store.h"
#include "core/prefs/stored_value.h"
#include "core/time/clock_provider.h"
#include "features/prayer_times/application/exact_alarms.h"
#include "features/prayer_times/application/place_controller.h"
#include "features/prayer_times/application/prayer_alerts.h"
#include "features/prayer_times/application/prayer_scheduler.h"
#include "features/prayer_times/domain/prayer_alert_plan.h"
#include "support/fake_notifications.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace velu;
using velu::test::FakeNotifications;
using velu::test::runTask;

namespace {

// The three places share the Asia/Riyadh zone, three hours ahead of UTC, so the test clock's
// midnight UTC on 1 March is 03:00 local time for all of them.
const Place kMakkah{
    "Makkah al Mukarramah", QStringLiteral("مكة المكرمة"), "Saudi Arabia", 21.42664, 39.82563, "Asia/Riyadh", false};
// Has no Arabic name, which lets texts() check that an Arabic sentence falls back to the plain
// name.
const Place kTestville{"Testville", std::nullopt, "Nowhere", 21.5, 39.2, "Asia/Riyadh", false};
// Differs from kMakkah in name and coordinates but not in zone, so switching to it mid-run changes
// the texts and times without moving the local dates.
const Place kMadinah{"Madinah", QStringLiteral("المدينة المنورة"), "Saudi Arabia", 24.46861, 39.61417, "Asia/Riyadh",
                     false};
// The five names as the "prayer_alerts" preference stores them. Sunrise is left out because it
// gets no alert.
const QStringList kFive = {"fajr", "dhuhr", "asr", "maghrib", "isha"};

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc());
}

// Keeps the order of the plan, which is order of time. Compare it with the keys of a map only
// after sorting.
QList<int> idsOf(const QList<PlannedNotification>& plan)
{
    QList<int> ids;
    for (const auto& n : plan)
        ids << n.id;
    return ids;
}

// The "prayer_alert_ids" preference is a string list, so ids have to become decimal text before
// they can be compared with what was stored.
QStringList decimals(const QList<int>& ids)
{
    QStringList out;
    for (int id : ids)
        out << QString::number(id);
    return out;
}

}  // namespace

// Each test gets a new directory, preference store, fake service and clock from init(). The usual
// order is to write the preferences, then call makeScope(), then drive the notifier or the
// scheduler and look at both the fake's records and the stored keys.
class TestPrayerScheduler : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void loadsAlertSettings_data();
    void loadsAlertSettings();
    void enableAppendsAndWrites();
    void enableDeniedChangesNothing();
    void enableFailsBeforeAnythingChanges();
    void disableAndStyleNeedNoService();
    // A setting that does not reach the disk reaches its caller, with its key,
    // and the new value stays shown (published first).
    void failedWritesReachTheCaller();

    void emptyPlanCancelsOwnRangeOnly_data();
    void emptyPlanCancelsOwnRangeOnly();
    void schedulesThePlanAndStoresItsIds();
    void texts_data();
    void texts();
    void idInBothPlansIsScheduledAgain();
    void failingCallKeepsTheOldList();
    void passedInstantIsSkipped();
    void instantPassingDuringReplanIsSkipped();
    void overlappingReplansRunOneAtATime();
    void unknownZoneEndsTheReplan();
    void exactTiming();

private:
    // Hands the current m_prefs and m_fake to the new scope. A test that swaps the store, as
    // failedWritesReachTheCaller() does, must do so before this call or the scope keeps working on
    // the old one.
    std::unique_ptr<Scope> makeScope();
    // Runs the write to its end before returning, so the value is in place when the scope is built
    // afterwards.
    void store(const QString& key, const QStringList& value) { runTask(m_prefs->setStringList(key, value)); }

    // Outlives cleanup(), which lets go of the store first. The directory goes when the next
    // init() replaces it or the test object is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    PreferenceStorePtr m_prefs;
    std::shared_ptr<FakeNotifications> m_fake;
    // Shared with the scope's clock, so writing through the pointer moves time for a scope that
    // already exists. Assigning a new pointer would leave that scope on the old time.
    std::shared_ptr<QDateTime> m_now;
};

void TestPrayerScheduler::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_prefs = PreferenceStore::open(m_dir->filePath("prefs.json"));
    m_fake = std::make_shared<FakeNotifications>();
    // Midnight UTC is 03:00 in Riyadh, before fajr, so the first planned alert is that same day's
    // fajr, id 203003010: the date 2030-03-01 followed by 0 for fajr. The last digit tells the
    // prayer, with 1 for sunrise and 3 for asr.
    m_now = std::make_shared<QDateTime>(utc(2030, 3, 1));
}

void TestPrayerScheduler::cleanup()
{
    // The scope is a local of the test function and is already gone here, so these resets drop the
    // fixture's own references.
    m_fake.reset();
    m_prefs.reset();
}

std::unique_ptr<Scope> TestPrayerScheduler::makeScope()
{
    // The lambda takes a copy of the shared pointer instead of the fixture, and reads through it
    // on each call. That is what makes a later change of *m_now visible to the scheduler.
    auto now = m_now;
    // The device language is fixed to en-GB so that tests which store no locale do not depend on
    // the machine they run on.
    return std::make_unique<Scope>(std::vector<Override>{
        sharedPreferencesProvider.overrideWithValue(m_prefs),
        appNotificationsProvider.overrideWithValue(AppNotificationsPtr(m_fake)),
        clockProvider.overrideWithValue(Clock([now] { return *now; })),
        deviceLanguagesProvider.overrideWithValue(QStringList{QStringLiteral("en-GB")}),
    });
}

void TestPrayerScheduler::loadsAlertSettings_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("tone");
    QTest::addColumn<QList<Prayer>>("enabled");
    QTest::addColumn<AlertStyle>("expectedStyle");
    QTest::addColumn<AlertTone>("expectedTone");

    // Loading sorts by prayer: isha, fajr in the file comes out as fajr, isha. Enabling at run
    // time appends instead, see enableAppendsAndWrites().
    QTest::newRow("prayer order, whatever the stored order")
        << QStringList{"isha", "fajr"} << "vibrate"
        << "beep" << QList<Prayer>{Prayer::fajr, Prayer::isha} << AlertStyle::vibrate << AlertTone::beep;
    // Sunrise is a known time of the day but cannot carry an alert, so it is dropped in the same
    // way as a name that matches nothing.
    QTest::newRow("sunrise and unknown names ignored")
        << QStringList{"sunrise", "tahajjud", "asr"} << "sound"
        << "tune" << QList<Prayer>{Prayer::asr} << AlertStyle::sound << AlertTone::tune;
    // An unreadable style must not fail the load. "Loud" gives soundAndVibrate, while "azan" is
    // still accepted as another spelling of tune.
    QTest::newRow("azan reads as tune, unknown style as default")
        << QStringList{} << "Loud"
        << "azan" << QList<Prayer>{} << AlertStyle::soundAndVibrate << AlertTone::tune;
}

void TestPrayerScheduler::loadsAlertSettings()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, style);
    QFETCH(QString, tone);
    // All three keys are written before the scope exists, so the first read of the provider has to
    // build its state from the file.
    store("prayer_alerts", stored);
    runTask(m_prefs->setString("prayer_alert_style", style));
    runTask(m_prefs->setString("prayer_alert_tone", tone));
    auto scope = makeScope();
    const PrayerAlertsState& state = scope->read(prayerAlertsProvider);
    QTEST(state.enabled, "enabled");
    QTEST(state.style, "expectedStyle");
    QTEST(state.tone, "expectedTone");
}

void TestPrayerScheduler::enableAppendsAndWrites()
{
    store("prayer_alerts", {"isha"});
    auto scope = makeScope();
    auto& alerts = scope->notifier(prayerAlertsProvider);
    // With isha already stored, fajr goes to the end of the list. State and file must agree on
    // isha, fajr, even though a fresh load would show them the other way round.
    QCOMPARE(runTask(alerts.enable(Prayer::fajr)), AlertEnableResult::enabled);
    QCOMPARE(scope->read(prayerAlertsProvider).enabled, (QList<Prayer>{Prayer::isha, Prayer::fajr}));
    QCOMPARE(m_prefs->getStringList("prayer_alerts"), QStringList({"isha", "fajr"}));
    // Without exact alarms the service can still notify, only not to the minute. The call
    // therefore succeeds with a result that lets the caller warn the user.
    m_fake->exact = false;
    QCOMPARE(runTask(alerts.enable(Prayer::asr)), AlertEnableResult::enabledButMayBeLate);
}

void TestPrayerScheduler::enableDeniedChangesNothing()
{
    // Permission is absent and the request does not grant it. enable() has to ask once, report the
    // denial and leave both state and file as they were.
    m_fake->permitted = false;
    auto scope = makeScope();
    QCOMPARE(runTask(scope->notifier(prayerAlertsProvider).enable(Prayer::fajr)), AlertEnableResult::denied);
    QCOMPARE(m_fake->count("requestPermission"), 1);
    QVERIFY(scope->read(prayerAlertsProvider).enabled.isEmpty());
    // Checks that the key does not exist at all. An empty list written by mistake would also count
    // as a change and fail here.
    QVERIFY(!m_prefs->getStringList("prayer_alerts"));

    // From now on the fake grants permission when asked. The second call succeeds, which shows
    // that an earlier denial is not remembered.
    m_fake->grantOnRequest = true;
    QCOMPARE(runTask(scope->notifier(prayerAlertsProvider).enable(Prayer::fajr)), AlertEnableResult::enabled);
}

void TestPrayerScheduler::enableFailsBeforeAnythingChanges()
{
    // The permission query itself throws. Because enable() asks the service before it publishes or
    // writes, the error leaves an empty list and no stored key.
    m_fake->failQueries = true;
    auto scope = makeScope();
    QVERIFY_THROWS_EXCEPTION(NotificationStateError,
                             runTask(scope->notifier(prayerAlertsProvider).enable(Prayer::asr)));
    QVERIFY(scope->read(prayerAlertsProvider).enabled.isEmpty());
    QVERIFY(!m_prefs->getStringList("prayer_alerts"));
}

void TestPrayerScheduler::disableAndStyleNeedNoService()
{
    store("prayer_alerts", {"fajr", "asr"});
    // Any query to the service would throw now, so these three changes can complete only if they
    // work on state and preferences alone. The empty call list at the end confirms it.
    m_fake->failQueries = true;
    auto scope = makeScope();
    auto& alerts = scope->notifier(prayerAlertsProvider);
    runTask(alerts.disable(Prayer::fajr));
    runTask(alerts.setStyle(AlertStyle::silent));
    runTask(alerts.setTone(AlertTone::beep));
    QCOMPARE(scope->read(prayerAlertsProvider).enabled, QList<Prayer>{Prayer::asr});
    QCOMPARE(m_prefs->getStringList("prayer_alerts"), QStringList{"asr"});
    QCOMPARE(m_prefs->getString("prayer_alert_style"), QStringLiteral("silent"));
    QCOMPARE(m_prefs->getString("prayer_alert_tone"), QStringLiteral("beep"));
    QVERIFY(m_fake->calls.isEmpty());
}

void TestPrayerScheduler::failedWritesReachTheCaller()
{
    // A folder of its own inside the temporary directory, so that it can be taken away later
    // without touching the rest of the fixture.
    const QString folder = m_dir->filePath("blocked");
    QVERIFY(QDir().mkpath(folder));
    m_prefs = PreferenceStore::open(folder + "/prefs.json");
    // This write succeeds while the folder still exists, which gives the scope two enabled prayers
    // to load.
    store("prayer_alerts", {"fajr", "asr"});
    auto scope = makeScope();
    auto& alerts = scope->notifier(prayerAlertsProvider);
    QCOMPARE(scope->read(prayerAlertsProvider).enabled.size(), 2);
    // A copy, because read() hands out a reference to the provider's state and the comparison
    // below needs the values from before the failed calls.
    const PrayerAlertsState before = scope->read(prayerAlertsProvider);
    // The folder becomes a file: no write can land.
    QVERIFY(QDir(folder).removeRecursively());
    // Puts a plain file where the folder was. The path of prefs.json then runs through something
    // that is not a directory, so the store can neither open the file nor create its folder again.
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    // Runs the task and returns the key named by the write error. A task that ends without that
    // error gives an empty string, which matches none of the expected keys, so a swallowed failure
    // shows up in the comparison.
    const auto keyOf = [](QCoro::Task<void> task) {
        try {
            test::runTask(std::move(task));
        } catch (const PreferenceWriteError& e) {
            return e.key();
        }
        return QString();
    };
    QCOMPARE(keyOf(alerts.setStyle(AlertStyle::silent)), QStringLiteral("prayer_alert_style"));
    QCOMPARE(keyOf(alerts.setTone(AlertTone::beep)), QStringLiteral("prayer_alert_tone"));
    QCOMPARE(keyOf(alerts.disable(Prayer::fajr)), QStringLiteral("prayer_alerts"));
    // Nothing was saved, so the page shows what the file still holds.
    const PrayerAlertsState& shown = scope->read(prayerAlertsProvider);
    // Style, tone and prayers are each compared with the snapshot, since the three setters failed
    // one after another and each must leave its own field as it was.
    QCOMPARE(shown.style, before.style);
    QCOMPARE(shown.tone, before.tone);
    QCOMPARE(shown.enabled, before.enabled);
    // Guards the comparisons above: they would prove nothing if the snapshot had already held both
    // of the requested values.
    QVERIFY(shown.style != AlertStyle::silent || shown.tone != AlertTone::beep);
}

void TestPrayerScheduler::emptyPlanCancelsOwnRangeOnly_data()
{
    QTest::addColumn<bool>("withPlace");
    QTest::addColumn<QStringList>("enabled");
    // Two ways to an empty plan: five prayers but nowhere to compute them for, and a place with
    // nothing switched on.
    QTest::newRow("no place") << false << kFive;
    QTest::newRow("no enabled prayer") << true << QStringList{};
}

// Ids of the zikr and occasion ranges, and numbers outside 1..999,999,999, are
// someone else's or garbage: never cancelled here.
void TestPrayerScheduler::emptyPlanCancelsOwnRangeOnly()
{
    QFETCH(bool, withPlace);
    QFETCH(QStringList, enabled);
    if (withPlace)
        runTask(m_prefs->setString("place", encodePlace(kMakkah)));
    store("prayer_alerts", enabled);
    // Nine entries, two of them usable. 203003010 and the upper limit 999999999 are in range;
    // 1000000001 and 2100000005 lie above it, 0 and -5 below, and "abc", "12x" and the empty entry
    // are not whole numbers.
    store("prayer_alert_ids", {"203003010", "1000000001", "2100000005", "0", "abc", "-5", "999999999", "12x", ""});
    auto scope = makeScope();
    runTask(scope->read(prayerSchedulerProvider)->replan());
    QCOMPARE(m_fake->cancelledIds(), (QList<int>{203003010, 999999999}));
    QCOMPARE(m_fake->count("schedule"), 0);
    // The stored list is replaced by an empty one, so the entries that were skipped are forgotten
    // as well, though no cancel was sent for them. The key must exist: an absent value would not
    // equal an empty list.
    QCOMPARE(m_prefs->getStringList("prayer_alert_ids"), QStringList{});
}

void TestPrayerScheduler::schedulesThePlanAndStoresItsIds()
{
    runTask(m_prefs->setString("place", encodePlace(kMakkah)));
    store("prayer_alerts", kFive);
    runTask(m_prefs->setString("prayer_alert_style", "vibrate"));
    runTask(m_prefs->setString("prayer_alert_tone", "beep"));
    auto scope = makeScope();
    runTask(scope->read(prayerSchedulerProvider)->replan());

    QCOMPARE(m_fake->count("schedule"), 35);
    // No ids were stored before, so there is nothing to cancel and the recorded calls below can be
    // read as schedules.
    QCOMPARE(m_fake->count("cancel"), 0);
    const QList<int> ids = m_fake->scheduledIds();
    // The list is stored in the order of scheduling, not just with the same members.
    QCOMPARE(m_prefs->getStringList("prayer_alert_ids"), decimals(ids));
    QCOMPARE(ids.first(), 203003010);  // 03:00 in Makkah: the day starts with fajr
    // Starts out invalid, so the order check skips the first alert. From the second on, times must
    // strictly increase, which also rules out two alerts at one instant.
    QDateTime previous;
    for (const auto& call : m_fake->calls) {
        const PlannedNotification& n = call.notification;
        QVERIFY(isPrayerAlertId(n.id));
        QCOMPARE(n.id % 10 == 1, false);  // never sunrise
        QVERIFY(n.at > *m_now);
        QVERIFY(!previous.isValid() || n.at > previous);
        previous = n.at;
        QCOMPARE(n.style, AlertStyle::vibrate);
        QCOMPARE(n.tone, AlertTone::beep);
        QCOMPARE(n.channelPrefix, QStringLiteral("prayer"));
    }
}

void TestPrayerScheduler::texts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("channel");
    // The title is the prayer's name alone, while the body adds the place. Arabic and Urdu both
    // use the place's Arabic name.
    QTest::newRow("en") << "en" << kMakkah << "Fajr"
                        << "It's time for Fajr in Makkah al Mukarramah."
                        << "Prayer times";
    QTest::newRow("ar") << "ar" << kMakkah << QStringLiteral("الفجر")
                        << QStringLiteral("حان الآن موعد صلاة الفجر في مكة المكرمة.")
                        << QStringLiteral("مواقيت الصلاة");
    QTest::newRow("ur") << "ur" << kMakkah << QStringLiteral("فجر")
                        << QStringLiteral("مكة المكرمة میں فجر کا وقت ہو گیا ہے۔") << QStringLiteral("نماز کے اوقات");
    // The sentence and channel stay Arabic and the plain name is put in the middle.
    QTest::newRow("ar without an Arabic name")
        << "ar" << kTestville << QStringLiteral("الفجر") << QStringLiteral("حان الآن موعد صلاة الفجر في Testville.")
        << QStringLiteral("مواقيت الصلاة");
}

void TestPrayerScheduler::texts()
{
    QFETCH(QString, locale);
    QFETCH(Place, place);
    // The stored locale has to win over the en-GB device language that makeScope() sets.
    runTask(m_prefs->setString("locale", locale));
    runTask(m_prefs->setString("place", encodePlace(place)));
    // With fajr alone enabled, the first recorded call is a fajr alert and the expected texts can
    // name it.
    store("prayer_alerts", {"fajr"});
    auto scope = makeScope();
    runTask(scope->read(prayerSchedulerProvider)->replan());
    QVERIFY(!m_fake->calls.isEmpty());
    const PlannedNotification& n = m_fake->calls.first().notification;
    QTEST(n.title, "title");
    QTEST(n.body, "body");
    QTEST(n.channelName, "channel");
}

// An id of the previous plan that is still planned is not cancelled: it is
// handed over again under the same id.
void TestPrayerScheduler::idInBothPlansIsScheduledAgain()
{
    runTask(m_prefs->setString("place", encodePlace(kMakkah)));
    store("prayer_alerts", {"dhuhr"});
    auto scope = makeScope();
    auto scheduler = scope->read(prayerSchedulerProvider);
    runTask(scheduler->replan());
    const QList<int> first = m_fake->scheduledIds();
    // One prayer gives eight alerts here, although five prayers give 35, so the size of a plan is
    // not the number of prayers times a fixed count.
    QCOMPARE(first.size(), 8);
    // Forgets the calls of the first run, so that the counts below belong to the second.
    m_fake->clear();
    *m_now = m_now->addDays(1);  // one day later: the first day's dhuhr left the plan
    runTask(scheduler->replan());
    // Of the eight old ids only the first has left the plan, so it is the single cancel. The other
    // seven lead the new plan, followed by whatever the extra day adds.
    QCOMPARE(m_fake->cancelledIds(), QList<int>{first.first()});
    QCOMPARE(m_fake->scheduledIds().mid(0, 7), first.mid(1));
}

void TestPrayerScheduler::failingCallKeepsTheOldList()
{
    runTask(m_prefs->setString("place", encodePlace(kMakkah)));
    store("prayer_alerts", kFive);
    store("prayer_alert_ids", {"203002280"});
    m_fake->failAtCall = 3;  // the cancel, the first schedule, then this one fails
    auto scope = makeScope();
    auto scheduler = scope->read(prayerSchedulerProvider);
    QVERIFY_THROWS_EXCEPTION(NotificationError, runTask(scheduler->replan()));
    // The failing call is recorded too: one schedule that went through and one that threw.
    QCOMPARE(m_fake->count("schedule"), 2);
    // The list is written after all calls have succeeded. Until then the old ids stay on file,
    // even though one new alert is already pending.
    QCOMPARE(m_prefs->getStringList("prayer_alert_ids"), QStringList{"203002280"});

    // Zero switches the failure off. The retry starts from the old list, so it sends the cancel
    // for 203002280 again and then schedules the full plan.
    m_fake->failAtCall = 0;
    m_fake->clear();
    runTask(scheduler->replan());
    QCOMPARE(m_fake->cancelledIds(), QList<int>{203002280});
    QCOMPARE(m_prefs->getStringList("prayer_alert_ids")->size(), 35);
}

// The facility refuses an instant that passed while the re-plan ran: that one
// alert is left out and the others are still scheduled and stored.
void TestPrayerScheduler::passedInstantIsSkipped()
{
    runTask(m_prefs->setString("place", encodePlace(kMakkah)));
    store("prayer_alerts", kFive);
    // The refused id is the first of the plan. Unlike the failure in failingCallKeepsTheOldList(),
    // a refusal must not end the run.
    m_fake->refuse = {203003010};
    auto scope = makeScope();
    runTask(scope->read(prayerSchedulerProvider)->replan());
    // All 35 were attempted, the refused one included, but 34 are stored, since the list should
    // name what is really pending.
    QCOMPARE(m_fake->count("schedule"), 35);
    const QStringList stored = *m_prefs->getStringList("prayer_alert_ids");
    QCOMPARE(stored.size(), 34);
    QVERIFY(!stored.contains("203003010"));
    QVERIFY(!m_fake->pending.contains(203003010));
}

// The clock passes the second alert while the first is being scheduled: the
// second is not handed over and the rest goes on.
void TestPrayerScheduler::instantPassingDuringReplanIsSkipped()
{
    runTask(m_prefs->setString("place", encodePlace(kMakkah)));
    store("prayer_alerts", kFive);
    auto scope = makeScope();
    auto scheduler = scope->read(prayerSchedulerProvider);
    // Computing the plan schedules nothing. The test takes it beforehand to learn the instant to
    // which the clock has to jump.
    const QList<PlannedNotification> plan = scheduler->plannedNotifications();
    QCOMPARE(plan.size(), 35);
    // Runs on each call the fake reports, but the count is 1 only after the first schedule. The
    // clock then stands exactly on the second alert's instant, and an alert must lie strictly
    // after now, so equality already counts as passed.
    connect(m_fake.get(), &FakeNotifications::called, this, [this, plan] {
        if (m_fake->count("schedule") == 1)
            *m_now = plan.at(1).at;
    });
    runTask(scheduler->replan());
    QList<int> expected = idsOf(plan);
    // The skipped alert never reaches the service, so 34 schedules are recorded here, against 35
    // when the service itself refuses one.
    expected.removeAt(1);
    QCOMPARE(m_fake->scheduledIds(), expected);
    QCOMPARE(m_prefs->getStringList("prayer_alert_ids"), decimals(expected));
}

// Re-plans requested while one runs wait for it and then run once more, so the
// stored list always names exactly what is pending, and a prayer switched off
// during a run keeps no alert.
void TestPrayerScheduler::overlappingReplansRunOneAtATime()
{
    runTask(m_prefs->setString("place", encodePlace(kMakkah)));
    store("prayer_alerts", kFive);
    auto scope = makeScope();
    auto scheduler = scope->read(prayerSchedulerProvider);
    // Service calls now stay open until release(), which freezes the first run at its first call.
    m_fake->hold = true;
    // The re-plan starts at once, not when it is awaited: one call is already open when replan()
    // returns.
    auto first = scheduler->replan();
    QCOMPARE(m_fake->active, 1);

    // Both changes complete while the run is held. The first run still goes through with the 35
    // alerts it began with, so the follow-up run has to correct them.
    runTask(scope->notifier(prayerAlertsProvider).disable(Prayer::asr));
    runTask(scope->notifier(placeProvider).set(kMadinah));
    // Both requests arrive while the first is held. Neither may open a call of its own, so the
    // number of active calls stays at one.
    auto second = scheduler->replan();
    auto third = scheduler->replan();
    QCOMPARE(m_fake->active, 1);
    m_fake->release();
    runTask(std::move(first));
    runTask(std::move(second));
    runTask(std::move(third));

    QCOMPARE(m_fake->maxActive, 1);
    const QList<int> finalIds = idsOf(scheduler->plannedNotifications());
    // The first run's 35 schedules plus one further plan. Had each late request caused its own
    // run, the final plan would be counted twice.
    QCOMPARE(m_fake->count("schedule"), 35 + finalIds.size());  // the two late requests ran once
    QCOMPARE(m_prefs->getStringList("prayer_alert_ids"), decimals(finalIds));
    QList<int> pending = m_fake->pending.keys();
    // The map's keys come out in ascending order, so the plan's ids are sorted before the
    // comparison instead of relying on their order in time.
    QList<int> sortedFinal = finalIds;
    std::sort(sortedFinal.begin(), sortedFinal.end());
    QCOMPARE(pending, sortedFinal);
    for (int id : pending)
        QVERIFY(id % 10 != 3);  // no asr left
    // The ids do not say for which place an alert was made. The body does, and it shows that the
    // follow-up run read the new place.
    QVERIFY(m_fake->pending.first().body.contains("Madinah"));
}

void TestPrayerScheduler::unknownZoneEndsTheReplan()
{
    Place nowhere = kMakkah;
    // No such time zone exists, so no prayer day can be computed. The error must come before the
    // first service call: the old alert is not cancelled and its id stays on file for a later run.
    nowhere.tz = "Mars/Olympus_Mons";
    runTask(m_prefs->setString("place", encodePlace(nowhere)));
    store("prayer_alerts", kFive);
    store("prayer_alert_ids", {"203002280"});
    auto scope = makeScope();
    QVERIFY_THROWS_EXCEPTION(std::exception, runTask(scope->read(prayerSchedulerProvider)->replan()));
    QVERIFY(m_fake->calls.isEmpty());
    QCOMPARE(m_prefs->getStringList("prayer_alert_ids"), QStringList{"203002280"});
}

void TestPrayerScheduler::exactTiming()
{
    m_fake->exact = false;
    auto scope = makeScope();
    // The subscription is held until the end of the test, so the provider has a listener while its
    // answer changes.
    auto sub = scope->listen(exactAlarmsAllowedProvider, [](const auto&, const auto&) {});
    // The answer comes asynchronously, so the test polls until a value is there before it reads
    // it.
    QTRY_VERIFY(scope->read(exactAlarmsAllowedProvider).hasValue());
    QCOMPARE(scope->read(exactAlarmsAllowedProvider).value(), false);
    m_fake->exact = true;
    runTask(requestExactAlarms(*scope));
    QCOMPARE(m_fake->count("requestExactPermission"), 1);
    // The provider may be between two answers while it asks again. valueOr(false) makes that state
    // look like "not yet", and the polling goes on.
    QTRY_COMPARE(scope->read(exactAlarmsAllowedProvider).valueOr(false), true);
    // One query for the first read and one after the request. Reading the provider repeatedly
    // while polling must not ask the service again.
    QCOMPARE(m_fake->count("canScheduleExact"), 2);
}

QTEST_GUILESS_MAIN(TestPrayerScheduler)
#include "test_prayer_scheduler.moc"
