// The notification service when its native side is missing, and when the
// facility says its initialisation did not succeed (no session bus). Both are
// process-wide states, so this file has a process of its own.
#include "core/notifications/local_notifications.h"
#include "core/notifications/notification_errors.h"
#include "support/run_task.h"

#include <QTest>

using namespace velu;
using velu::test::runTask;

class TestNotificationsUnavailable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void missingLibraryFailsEveryOperation();
};

// The load failure goes to the debug output; then every operation fails with it,
// the permission queries and the data reset's cancelAll included, in this
// service and in the one of a rebuilt scope.
void TestNotificationsUnavailable::missingLibraryFailsEveryOperation()
{
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("native library velu_notifications could not be opened"));
    NotificationFacility::instance().registerPlugin({QStringLiteral("/nonexistent/velu")});
    QVERIFY(!NotificationFacility::instance().isLoaded());

    LocalNotifications service(NotificationFacility::instance());
    QVERIFY_THROWS_EXCEPTION(NotificationStateError, runTask(service.hasPermission()));
    QVERIFY_THROWS_EXCEPTION(NotificationStateError, runTask(service.canScheduleExact()));
    QVERIFY_THROWS_EXCEPTION(NotificationStateError, runTask(service.requestPermission()));
    QVERIFY_THROWS_EXCEPTION(NotificationStateError, runTask(service.requestExactPermission()));
    QVERIFY_THROWS_EXCEPTION(NotificationStateError, runTask(service.cancelAll()));
    QVERIFY_THROWS_EXCEPTION(NotificationStateError, runTask(service.cancel(1)));
    PlannedNotification n;
    n.id = 1;
    n.at = QDateTime::currentDateTimeUtc().addSecs(60);
    try {
        runTask(service.schedule(n));
        QFAIL("schedule succeeded without the native library");
    } catch (const NotificationStateError& e) {
        QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("could not be opened")));
    }
    // No new attempt: the stored failure stands.
    QCOMPARE(NotificationFacility::instance().initializeCount(), 1);

    LocalNotifications rebuilt(NotificationFacility::instance());
    QVERIFY_THROWS_EXCEPTION(NotificationStateError, runTask(rebuilt.hasPermission()));
}

QTEST_GUILESS_MAIN(TestNotificationsUnavailable)
#include "test_notifications_unavailable.moc"
