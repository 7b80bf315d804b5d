// The road of "the window returns to the foreground", end to end: the binding
// hears the resume, the real scheduler plans from real prayer days, the real
// notification service hands the alerts to the native library, and the library
// delivers over a private session bus to the test's own notification server.
// The library delivers by the system clock, so instead of moving the clock the
// test picks a place whose prayer falls within the next minute.
#include "core/app/app_lifecycle.h"
#include "core/l10n/locale_controller.h"
#include "core/notifications/local_notifications.h"
#include "core/prefs/preference_store.h"
#include "features/prayer_times/application/place_controller.h"
#include "features/prayer_times/application/prayer_alerts.h"
#include "features/prayer_times/application/prayer_name.h"
#include "features/prayer_times/application/prayer_scheduler.h"
#include "features/prayer_times/domain/prayer_alert_plan.h"
#include "features/prayer_times/domain/prayer_day.h"
#include "l10n/gen/app_localizations.h"
#include "prayer_scheduler_binding.h"
#include "support/notification_server.h"
#include "support/run_task.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace velu;
using velu::test::NotificationServer;
using velu::test::runTask;
using velu::test::TestSessionBus;

namespace {

struct NearPrayer {
    Place place;
    Prayer prayer = Prayer::fajr;
    QDateTime at;
    int id = 0;
};

// A place on the equator whose next non-sunrise prayer falls 15 to 80 seconds
// from now (prayer times are whole minutes, so one always exists).
std::optional<NearPrayer> placeWithPrayerSoon()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (double lng = -179.9; lng < 180; lng += 0.1) {
        const Place place{QStringLiteral("Testville"), std::nullopt, QStringLiteral("Nowhere"), 0.0, lng,
                          QStringLiteral("UTC"),       false};
        for (const PrayerDay& day : prayerDaysFrom(2, now, place, PrayerSettings{})) {
            for (Prayer p : kAllPrayers) {
                const qint64 ahead = now.msecsTo(day.at(p));
                if (p != Prayer::sunrise && ahead >= 15000 && ahead <= 80000)
                    return NearPrayer{place, p, day.at(p), prayerAlertId(day.date.date(), p)};
            }
        }
    }
    return std::nullopt;
}

QSet<int> pendingPrayerIds()
{
    const FacilityAnswer answer = NotificationFacility::instance().pendingIds().result();
    answer.throwIfFailed();
    QSet<int> ids;
    for (int id : answer.ids) {
        if (isPrayerAlertId(id))
            ids.insert(id);
    }
    return ids;
}

QSet<int> storedIds(const PreferenceStore& prefs)
{
    QSet<int> ids;
    for (const QString& s : prefs.getStringList("prayer_alert_ids").value_or(QStringList()))
        ids.insert(s.toInt());
    return ids;
}

}  // namespace

class TestNotificationsEndToEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void foregroundReturnDeliversThePrayerAlert();
    void changeOfCityLeavesNothingStale();

private:
    std::unique_ptr<Scope> makeScope();

    TestSessionBus m_bus;
    NotificationServer m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    PreferenceStorePtr m_prefs;
    std::unique_ptr<Scope> m_scope;
    std::unique_ptr<QWidget> m_window;
    QStringList m_uncaught;
};

void TestNotificationsEndToEnd::initTestCase()
{
    QVERIFY2(m_bus.start(), qPrintable(m_bus.error()));
    QVERIFY(m_server.start(m_bus.address()));
    NotificationFacility::instance().registerPlugin({QStringLiteral(VELU_BUNDLE_DIR "/lib")});
    QVERIFY(NotificationFacility::instance().isLoaded());
    setUncaughtErrorHandler([this](std::exception_ptr e, const QString& where) {
        m_uncaught << where + QStringLiteral(": ") + describeError(e);
    });
}

void TestNotificationsEndToEnd::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_prefs = PreferenceStore::open(m_dir->filePath("prefs.json"));
    m_server.clear();
    m_uncaught.clear();
}

void TestNotificationsEndToEnd::cleanup()
{
    if (m_scope)
        runTask(m_scope->read(appNotificationsProvider)->cancelAll());
    m_window.reset();
    m_scope.reset();
}

// Only the preference store and the device's languages are given; every
// service is the application's own.
std::unique_ptr<Scope> TestNotificationsEndToEnd::makeScope()
{
    return std::make_unique<Scope>(std::vector<Override>{
        sharedPreferencesProvider.overrideWithValue(m_prefs),
        deviceLanguagesProvider.overrideWithValue(QStringList{QStringLiteral("en-GB")}),
    });
}

void TestNotificationsEndToEnd::foregroundReturnDeliversThePrayerAlert()
{
    const auto near = placeWithPrayerSoon();
    QVERIFY(near);
    runTask(m_prefs->setString("place", encodePlace(near->place)));
    runTask(m_prefs->setStringList("prayer_alerts", {"fajr", "dhuhr", "asr", "maghrib", "isha"}));
    m_scope = makeScope();
    m_window = std::make_unique<QWidget>();
    new PrayerSchedulerBinding(*m_scope, new QWidget, m_window.get());

    m_scope->read(appLifecycleProvider)->notifyResumed();

    // The plan is stored once every alert was handed over; the near one is pending.
    QTRY_COMPARE_WITH_TIMEOUT(storedIds(*m_prefs).size(), 35, 20000);
    const QSet<int> stored = storedIds(*m_prefs);
    QVERIFY(stored.contains(near->id));
    const QSet<int> pending = pendingPrayerIds();
    QVERIFY(pending.size() >= 34 && stored.contains(pending));

    const QString name = prayerName(lookupAppLocalizations(QStringLiteral("en")), near->prayer);
    QTRY_VERIFY_WITH_TIMEOUT(!m_server.received().isEmpty(), 90000);
    const auto& got = m_server.received().first();
    QCOMPARE(got.appName, QStringLiteral("Velu"));
    QCOMPARE(got.summary, name);
    QCOMPARE(got.body, QStringLiteral("It's time for %1 in Testville.").arg(name));
    QVERIFY(QDateTime::currentDateTimeUtc() >= near->at);
    QVERIFY(!pendingPrayerIds().contains(near->id));
    QVERIFY2(m_uncaught.isEmpty(), qPrintable(m_uncaught.join('\n')));
}

// Switching a prayer off and choosing a city in another zone: the pending alerts
// are exactly the new plan's, none of the old city's stays.
void TestNotificationsEndToEnd::changeOfCityLeavesNothingStale()
{
    const Place makkah{"Makkah al Mukarramah",
                       QStringLiteral("مكة المكرمة"),
                       "Saudi Arabia",
                       21.42664,
                       39.82563,
                       "Asia/Riyadh",
                       false};
    const Place auckland{"Auckland", std::nullopt, "New Zealand", -36.85, 174.76, "Pacific/Auckland", false};
    runTask(m_prefs->setString("place", encodePlace(makkah)));
    m_scope = makeScope();
    m_window = std::make_unique<QWidget>();
    new PrayerSchedulerBinding(*m_scope, new QWidget, m_window.get());
    m_scope->read(appLifecycleProvider)->notifyFirstFrame();

    // Enabling alerts in the running application re-plans them.
    auto& alerts = m_scope->notifier(prayerAlertsProvider);
    for (Prayer p : {Prayer::fajr, Prayer::dhuhr, Prayer::asr, Prayer::maghrib, Prayer::isha})
        QCOMPARE(runTask(alerts.enable(p)), AlertEnableResult::enabled);
    QTRY_COMPARE_WITH_TIMEOUT(storedIds(*m_prefs).size(), 35, 20000);
    QCOMPARE(pendingPrayerIds(), storedIds(*m_prefs));

    runTask(alerts.disable(Prayer::asr));
    runTask(m_scope->notifier(placeProvider).set(auckland));
    auto scheduler = m_scope->read(prayerSchedulerProvider);
    QSet<int> expected;
    for (const auto& n : scheduler->plannedNotifications())
        expected.insert(n.id);
    QVERIFY(expected.size() > 24);  // four prayers over eight days, less those passed today
    QTRY_COMPARE_WITH_TIMEOUT(storedIds(*m_prefs), expected, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(pendingPrayerIds(), expected, 20000);
    for (int id : pendingPrayerIds())
        QVERIFY(id % 10 != 3);
    QVERIFY2(m_uncaught.isEmpty(), qPrintable(m_uncaught.join('\n')));
}

QTEST_MAIN(TestNotificationsEndToEnd)
#include "test_notifications_end_to_end.moc"
