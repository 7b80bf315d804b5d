// A zikr reminder end to end: after the first frame the binding installs the
// presets and re-plans the zikr reminders; the real scheduler hands them to
// the real notification service, and the native library delivers the nearest
// one over a private session bus to the test's notification server at its
// instant. The library delivers by the system clock, so the reminder is set to
// the next whole minute that is at least 15 seconds away.
#include "core/app/app_lifecycle.h"
#include "core/l10n/locale_controller.h"
#include "core/notifications/local_notifications.h"
#include "core/platform/standard_folders.h"
#include "core/prefs/preference_store.h"
#include "core/time/device_zone.h"
#include "features/zikr/application/zikr_scheduler.h"
#include "features/zikr/data/zikr_repository.h"
#include "features/zikr/domain/zikr_reminder_plan.h"
#include "prayer_scheduler_binding.h"
#include "support/notification_server.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <QTest>

using namespace velu;
using velu::test::NotificationServer;
using velu::test::runTask;
using velu::test::TestSessionBus;

class TestZikrRemindersEndToEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void reminderReachesTheDesktop();

private:
    TestSessionBus m_bus;
    NotificationServer m_server;
    QTemporaryDir m_dir;
    QStringList m_uncaught;
};

void TestZikrRemindersEndToEnd::initTestCase()
{
    QVERIFY2(m_bus.start(), qPrintable(m_bus.error()));
    QVERIFY(m_server.start(m_bus.address()));
    NotificationFacility::instance().registerPlugin({QStringLiteral(VELU_BUNDLE_DIR "/lib")});
    QVERIFY(NotificationFacility::instance().isLoaded());
    setStandardFolders(StandardFolders::under(m_dir.path()));
    setUncaughtErrorHandler([this](std::exception_ptr e, const QString& where) {
        m_uncaught << where + QStringLiteral(": ") + describeError(e);
    });
}

void TestZikrRemindersEndToEnd::reminderReachesTheDesktop()
{
    const PreferenceStorePtr prefs = PreferenceStore::open(m_dir.filePath("prefs.json"));
    // Past the welcome pages: the presets wait for them on a first run.
    runTask(prefs->setBool(QStringLiteral("onboarded"), true));
    Scope scope(std::vector<Override>{
        sharedPreferencesProvider.overrideWithValue(prefs),
        deviceLanguagesProvider.overrideWithValue(QStringList{QStringLiteral("en-GB")}),
        deviceZoneProvider.overrideWithValue(QTimeZone::utc()),
    });

    QDateTime at = QDateTime::currentDateTimeUtc().addSecs(15);
    at = QDateTime(at.date(), QTime(at.time().hour(), at.time().minute()), QTimeZone::utc()).addSecs(60);
    ZikrSchedule schedule;
    schedule.start = LocalDay::fromDate(at.date());
    schedule.reminderMinutes = {at.time().hour() * 60 + at.time().minute()};
    const qint64 id = runTask(
        scope.read(zikrRepositoryProvider)
            ->save(
                Zikr{0, QStringLiteral("Evening adhkar"), {ZikrItem{PhraseSource{QStringLiteral("A")}, 3}}, schedule}));
    const int reminder = zikrReminderId(id, schedule.start, 0);

    QWidget window;
    new PrayerSchedulerBinding(scope, new QWidget, &window);
    scope.read(appLifecycleProvider)->notifyFirstFrame();

    QTRY_VERIFY_WITH_TIMEOUT(
        prefs->getStringList("zikr_alert_ids").value_or(QStringList()).contains(QString::number(reminder)), 20000);
    QCOMPARE(runTask(scope.read(zikrRepositoryProvider)->all()).size(), 7);  // the six presets too
    QVERIFY(NotificationFacility::instance().pendingIds().result().ids.contains(reminder));

    QTRY_VERIFY_WITH_TIMEOUT(!m_server.received().isEmpty(), 90000);
    const auto& got = m_server.received().first();
    QCOMPARE(got.summary, QStringLiteral("Evening adhkar"));
    QCOMPARE(got.body, QStringLiteral("1 of 1 remaining today"));
    QVERIFY(QDateTime::currentDateTimeUtc() >= at);
    runTask(scope.read(appNotificationsProvider)->cancelAll());
    QVERIFY2(m_uncaught.isEmpty(), qPrintable(m_uncaught.join('\n')));
}

QTEST_MAIN(TestZikrRemindersEndToEnd)
#include "test_zikr_reminders_end_to_end.moc"
