// The facility's initialisation fails (no session bus to deliver to): the
// service must not count that as success. A process-wide state, so this file
// has a process of its own.
#include "core/notifications/local_notifications.h"
#include "core/notifications/notification_errors.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <QTest>

using namespace velu;
using velu::test::runTask;

class TestNotificationsInitFailure : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void failedInitialisationIsNoSuccess();

private:
    QTemporaryDir m_dir;
};

void TestNotificationsInitFailure::failedInitialisationIsNoSuccess()
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + m_dir.filePath("no-bus")).toUtf8());
    NotificationFacility::instance().registerPlugin({QStringLiteral(VELU_BUNDLE_DIR "/lib")});
    QVERIFY(NotificationFacility::instance().isLoaded());

    LocalNotifications service(NotificationFacility::instance());
    QVERIFY_THROWS_EXCEPTION(NotificationStateError, runTask(service.hasPermission()));
    QVERIFY_THROWS_EXCEPTION(NotificationStateError, runTask(service.requestPermission()));
    QVERIFY_THROWS_EXCEPTION(NotificationStateError, runTask(service.canScheduleExact()));
    QVERIFY_THROWS_EXCEPTION(NotificationStateError, runTask(service.cancelAll()));
    PlannedNotification n;
    n.id = 1;
    n.at = QDateTime::currentDateTimeUtc().addSecs(60);
    QVERIFY_THROWS_EXCEPTION(NotificationStateError, runTask(service.schedule(n)));

    // The facility stays unusable for the rest of the process.
    LocalNotifications rebuilt(NotificationFacility::instance());
    try {
        runTask(rebuilt.hasPermission());
        QFAIL("a rebuilt service reported permission after a failed initialisation");
    } catch (const NotificationStateError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("session bus")), e.what());
    }
}

QTEST_GUILESS_MAIN(TestNotificationsInitFailure)
#include "test_notifications_init_failure.moc"
