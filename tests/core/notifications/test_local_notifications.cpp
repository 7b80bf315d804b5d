// The notification service over the real native library, delivering through a
// private session bus to a notification server of the test's own.
#include "core/notifications/local_notifications.h"
#include "core/notifications/notification_errors.h"
#include "support/notification_server.h"
#include "support/run_task.h"

#include <QSignalSpy>
#include <QTest>

#include <qcorofuture.h>
#include <qcorotask.h>

using namespace velu;
using velu::test::NotificationServer;
using velu::test::runTask;
using velu::test::TestSessionBus;

namespace {

// The instant is counted from the moment of the call, so a negative inMs gives one already past.
// Style and tone keep their defaults; a test that needs others sets them on the result.
PlannedNotification planned(int id, qint64 inMs, const QString& title, const QString& body)
{
    PlannedNotification n;
    n.id = id;
    n.at = QDateTime::currentDateTimeUtc().addMSecs(inMs);
    n.title = title;
    n.body = body;
    n.channelName = QStringLiteral("Prayer times");
    n.channelPrefix = QStringLiteral("prayer");
    return n;
}

// Asks the facility itself rather than the service, so a test sees what is really queued and not
// what the service believes. A failed answer throws here; otherwise its list could pass for an
// empty queue.
QList<int> pendingIds()
{
    const FacilityAnswer answer = NotificationFacility::instance().pendingIds().result();
    answer.throwIfFailed();
    return answer.ids;
}

}  // namespace

// The tests run in one process and share one facility, so what one leaves pending would reach the
// next; init() clears it in between. Instants a few hundred milliseconds ahead are meant to fire
// during the test, those 60 seconds ahead to stay pending.
class TestLocalNotifications : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void alertStyleByName_data();
    void alertStyleByName();
    void alertToneByName_data();
    void alertToneByName();
    void operationsBeforeInitShareOneInitialisation();
    void deliversTitleAndBodyAtTheInstant();
    void pastInstantIsRefusedFutureAccepted();
    void schedulingAnIdAgainReplacesIt();
    void cancelAndCancelAllRemovePending();
    void styleToneAndChannelDoNotChangeTheToast();
    void rebuiltServiceSchedulesWithoutNewSetUp();

private:
    // Destroyed in reverse order: the service goes first, then the server, and the bus they rely
    // on last.
    TestSessionBus m_bus;
    NotificationServer m_server;
    std::shared_ptr<LocalNotifications> m_service;
};

// The order matters: the bus has to run before the server can take its address, and the library
// has to be loaded before the service is built on it. If a check fails here, Qt Test runs none of
// the test functions, so m_service is not used while null.
void TestLocalNotifications::initTestCase()
{
    QVERIFY2(m_bus.start(), qPrintable(m_bus.error()));
    QVERIFY(m_server.start(m_bus.address()));
    NotificationFacility::instance().registerPlugin({QStringLiteral(VELU_BUNDLE_DIR "/lib")});
    QVERIFY2(NotificationFacility::instance().isLoaded(), qPrintable(NotificationFacility::instance().loadError()));
    m_service = std::make_shared<LocalNotifications>(NotificationFacility::instance());
}

// Runs before each test function and each data row. Cancelling comes before clearing, so a
// notification raised while the cancel is under way is wiped from the server's record too.
void TestLocalNotifications::init()
{
    runTask(m_service->cancelAll());
    m_server.clear();
}

void TestLocalNotifications::alertStyleByName_data()
{
    QTest::addColumn<std::optional<QString>>("name");
    QTest::addColumn<AlertStyle>("expected");
    QTest::newRow("vibrate") << std::optional<QString>(QStringLiteral("vibrate")) << AlertStyle::vibrate;
    QTest::newRow("silent") << std::optional<QString>(QStringLiteral("silent")) << AlertStyle::silent;
    // Names match by exact case; an unknown one falls back to the default instead of failing.
    QTest::newRow("case differs") << std::optional<QString>(QStringLiteral("Vibrate")) << AlertStyle::soundAndVibrate;
    // A present but empty name, unlike the absent one below; both end at the default.
    QTest::newRow("empty") << std::optional<QString>(QString()) << AlertStyle::soundAndVibrate;
    QTest::newRow("absent") << std::optional<QString>() << AlertStyle::soundAndVibrate;
}

void TestLocalNotifications::alertStyleByName()
{
    QFETCH(std::optional<QString>, name);
    QFETCH(AlertStyle, expected);
    QCOMPARE(byNameOrDefault<AlertStyle>(name), expected);
    // The name written for a value must read back as that value, the default included.
    QCOMPARE(byNameOrDefault<AlertStyle>(nameOf(expected)), expected);
}

void TestLocalNotifications::alertToneByName_data()
{
    QTest::addColumn<std::optional<QString>>("name");
    QTest::addColumn<AlertTone>("expected");
    QTest::newRow("beep") << std::optional<QString>(QStringLiteral("beep")) << AlertTone::beep;
    QTest::newRow("azan") << std::optional<QString>(QStringLiteral("azan")) << AlertTone::azan;
    QTest::newRow("chime") << std::optional<QString>(QStringLiteral("chime")) << AlertTone::tune;
    QTest::newRow("absent") << std::optional<QString>() << AlertTone::tune;
}

void TestLocalNotifications::alertToneByName()
{
    QFETCH(std::optional<QString>, name);
    QFETCH(AlertTone, expected);
    QCOMPARE(byNameOrDefault<AlertTone>(name), expected);
}

// Two operations started before the initialisation ends cause one initialisation.
void TestLocalNotifications::operationsBeforeInitShareOneInitialisation()
{
    LocalNotifications fresh(NotificationFacility::instance());
    // The count belongs to the process and init() has already used the facility through m_service,
    // so only the difference counts.
    const int before = NotificationFacility::instance().initializeCount();
    // A QCoro task starts running when it is called, so both operations are under way before
    // either is awaited.
    auto first = fresh.hasPermission();
    auto second = fresh.canScheduleExact();
    QVERIFY(runTask(std::move(first)));
    QVERIFY(runTask(std::move(second)));
    // Comes after the initialisation has ended and must not start another.
    QVERIFY(runTask(fresh.requestPermission()));
    QCOMPARE(NotificationFacility::instance().initializeCount(), before + 1);
}

// The title goes on the first line, the body on the second, under the app's name.
void TestLocalNotifications::deliversTitleAndBodyAtTheInstant()
{
    runTask(m_service->schedule(
        planned(7, 300, QStringLiteral("Dhuhr"), QStringLiteral("It's time for Dhuhr in Makkah."))));
    QCOMPARE(pendingIds(), QList<int>{7});
    // Waits with the event loop running, up to ten seconds, and goes on as soon as the toast
    // arrives.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.received().size(), 1, 10000);
    const auto& got = m_server.received().first();
    QCOMPARE(got.appName, QStringLiteral("Velu"));
    QCOMPARE(got.summary, QStringLiteral("Dhuhr"));
    QCOMPARE(got.body, QStringLiteral("It's time for Dhuhr in Makkah."));
    QCOMPARE(got.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("com.zelvaro.app"));
    QCOMPARE(pendingIds(), QList<int>{});
}

void TestLocalNotifications::pastInstantIsRefusedFutureAccepted()
{
    QVERIFY_THROWS_EXCEPTION(NotificationArgumentError,
                             runTask(m_service->schedule(planned(8, -1000, QStringLiteral("a"), {}))));
    // The refused request leaves nothing queued, and its id 8 can be used again at once.
    QCOMPARE(pendingIds(), QList<int>{});
    runTask(m_service->schedule(planned(8, 60000, QStringLiteral("a"), {})));
    QCOMPARE(pendingIds(), QList<int>{8});
}

// An id still pending is replaced: only the second version is raised.
void TestLocalNotifications::schedulingAnIdAgainReplacesIt()
{
    runTask(m_service->schedule(planned(9, 60000, QStringLiteral("old"), QStringLiteral("old body"))));
    runTask(m_service->schedule(planned(9, 200, QStringLiteral("new"), QStringLiteral("new body"))));
    QCOMPARE(pendingIds(), QList<int>{9});
    QTRY_COMPARE_WITH_TIMEOUT(m_server.received().size(), 1, 10000);
    QCOMPARE(m_server.received().first().summary, QStringLiteral("new"));
    // An empty queue shows the old version is gone: due after 60 seconds, it would otherwise still
    // be waiting here.
    QCOMPARE(pendingIds(), QList<int>{});
}

// A cancelled notification is never raised, while one scheduled after it is.
void TestLocalNotifications::cancelAndCancelAllRemovePending()
{
    // Id 10 is due at 150 ms and id 12 at 400 ms. Were the cancel ineffective, 10 would arrive
    // first and the summary check below would find "cancelled" instead of "kept".
    runTask(m_service->schedule(planned(10, 150, QStringLiteral("cancelled"), {})));
    runTask(m_service->schedule(planned(11, 60000, QStringLiteral("later"), {})));
    runTask(m_service->schedule(planned(12, 400, QStringLiteral("kept"), {})));
    runTask(m_service->cancel(10));
    runTask(m_service->cancel(999));  // unknown: no error
    QCOMPARE(pendingIds(), (QList<int>{11, 12}));
    QTRY_COMPARE_WITH_TIMEOUT(m_server.received().size(), 1, 10000);
    QCOMPARE(m_server.received().first().summary, QStringLiteral("kept"));
    // Id 11 is still waiting at this point, so cancelAll has something to remove.
    runTask(m_service->cancelAll());
    QCOMPARE(pendingIds(), QList<int>{});
}

void TestLocalNotifications::styleToneAndChannelDoNotChangeTheToast()
{
    // The ids differ because a second request under the same id would replace the first, and only
    // one toast would come.
    PlannedNotification a = planned(13, 150, QStringLiteral("Asr"), QStringLiteral("body"));
    PlannedNotification b = planned(14, 300, QStringLiteral("Asr"), QStringLiteral("body"));
    b.style = AlertStyle::silent;
    b.tone = AlertTone::beep;
    b.channelName = QStringLiteral("Fridays and occasions");
    b.channelPrefix = QStringLiteral("occasion");
    runTask(m_service->schedule(a));
    runTask(m_service->schedule(b));
    QTRY_COMPARE_WITH_TIMEOUT(m_server.received().size(), 2, 10000);
    const auto& x = m_server.received().at(0);
    const auto& y = m_server.received().at(1);
    QCOMPARE(x.appName, y.appName);
    QCOMPARE(x.summary, y.summary);
    QCOMPARE(x.body, y.body);
    QCOMPARE(x.hints, y.hints);
}

// A restarted scope builds a new service; the facility is already set up.
void TestLocalNotifications::rebuiltServiceSchedulesWithoutNewSetUp()
{
    // Lives beside m_service on the same facility, with no second registerPlugin call.
    LocalNotifications rebuilt(NotificationFacility::instance());
    runTask(rebuilt.schedule(planned(15, 200, QStringLiteral("again"), {})));
    QTRY_COMPARE_WITH_TIMEOUT(m_server.received().size(), 1, 10000);
    QCOMPARE(m_server.received().first().summary, QStringLiteral("again"));
}

QTEST_GUILESS_MAIN(TestLocalNotifications)
#include "test_local_notifications.moc"
