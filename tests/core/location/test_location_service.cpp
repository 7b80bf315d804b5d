/*
 * Drives PlatformLocationService with a scripted facility and checks when it asks for permission,
 * what it requests, and which result each outcome becomes. A test sets the fake's fields, shares
 * it with the service through a shared_ptr, runs the service's task and then reads the fake's
 * counters. Platform errors and time-outs have to end as typed results or as false, not as
 * exceptions. The last two tests use the real Qt Positioning and sensor classes instead of the
 * fake.
 */
#include "core/location/location_service.h"
#include "core/sensors/compass_sensors.h"
#include "support/run_task.h"

#include <QSignalSpy>
#include <QTest>

#include <qcorotask.h>

using velu::test::runTask;

using namespace velu;

namespace {

// Plays the platform: the answers of one test, and what was asked.
class FakeFacility final : public LocationFacility {
public:
    // The defaults describe a willing platform: service on, permission given, a fix at once. A
    // test changes only what its case needs.
    bool enabled = true;
    LocationPermission permission = LocationPermission::whileInUse;
    // Empty means that a request leaves the permission as it was. A value replaces it, and later
    // checks see the new one too.
    std::optional<LocationPermission> afterRequest;
    bool throwOnCheck = false;
    bool timeout = false;
    int requests = 0;
    int positionCalls = 0;
    std::chrono::milliseconds lastLimit{};
    // Starts at a value the one-shot request must not use, so finding medium afterwards proves
    // that currentPosition was called with it.
    LocationAccuracy lastAccuracy = LocationAccuracy::bestForNavigation;
    // Does not own the feed: the pointer is good only while the caller of positionFeed keeps the
    // feed alive.
    LocationFeed* feed = nullptr;

    QCoro::Task<bool> isServiceEnabled() override { co_return enabled; }
    QCoro::Task<LocationPermission> checkPermission() override
    {
        // A throw in a coroutine is held in its task and raised again where the task is awaited,
        // so the error surfaces inside the service.
        if (throwOnCheck)
            throw LocationPlatformError("platform exploded");
        co_return permission;
    }
    QCoro::Task<LocationPermission> requestPermission() override
    {
        ++requests;
        if (afterRequest)
            permission = *afterRequest;
        co_return permission;
    }
    QCoro::Task<LocationFix> currentPosition(LocationAccuracy accuracy, std::chrono::milliseconds limit) override
    {
        // Counted before the time-out is thrown, so a failed attempt shows up as well.
        ++positionCalls;
        lastAccuracy = accuracy;
        lastLimit = limit;
        if (timeout)
            throw LocationTimeout();
        co_return LocationFix{21.4, 39.8, 12.5};
    }
    std::unique_ptr<LocationFeed> positionFeed(LocationAccuracy accuracy) override
    {
        lastAccuracy = accuracy;
        auto f = std::make_unique<LocationFeed>();
        // The raw pointer is taken before ownership passes to the caller, so a test can emit the
        // feed's signals later.
        feed = f.get();
        return f;
    }
};

}  // namespace

// Needed for the signal spy to store a fix in a QVariant and for value<LocationFix>() to read it
// back.
Q_DECLARE_METATYPE(velu::LocationFix)

class LocationServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void serviceOffAsksNothing()
    {
        auto facility = std::make_shared<FakeFacility>();
        facility->enabled = false;
        // Denied on purpose: a service that went on although location is off would ask for
        // permission, and the request count would show it.
        facility->permission = LocationPermission::denied;
        PlatformLocationService service(facility);
        QVERIFY(std::holds_alternative<LocationUnavailable>(runTask(service.current())));
        QVERIFY(!runTask(service.hasPermission()));
        QCOMPARE(facility->requests, 0);
        QCOMPARE(facility->positionCalls, 0);
    }

    void deniedThenGrantedAsksOnceAndFixes()
    {
        auto facility = std::make_shared<FakeFacility>();
        facility->permission = LocationPermission::denied;
        facility->afterRequest = LocationPermission::whileInUse;
        PlatformLocationService service(facility);
        const LocationResult r = runTask(service.current());
        QCOMPARE(facility->requests, 1);
        QVERIFY(r == LocationResult(LocationFix{21.4, 39.8, 12.5}));
        QVERIFY(facility->lastAccuracy == LocationAccuracy::medium);
        // The single fix is limited to 20 s, passed on to the facility as 20000 ms.
        QCOMPARE(facility->lastLimit, std::chrono::milliseconds(20000));
    }

    void refusals_data()
    {
        // Permissions travel as int, which QVariant knows already, and are cast back in the test.
        QTest::addColumn<int>("initial");
        QTest::addColumn<int>("afterRequest");
        QTest::addColumn<bool>("permanent");
        QTest::addColumn<int>("requests");
        QTest::newRow("denied again") << int(LocationPermission::denied) << int(LocationPermission::denied) << false
                                      << 1;
        QTest::newRow("denied forever after asking")
            << int(LocationPermission::denied) << int(LocationPermission::deniedForever) << true << 1;
        // The answer after a request would be a grant, so a service that asked anyway would return
        // a fix instead of a permanent denial. The 0 says that no request may be made.
        QTest::newRow("denied forever, no prompt")
            << int(LocationPermission::deniedForever) << int(LocationPermission::whileInUse) << true << 0;
    }
    void refusals()
    {
        QFETCH(int, initial);
        QFETCH(int, afterRequest);
        QFETCH(bool, permanent);
        QFETCH(int, requests);
        auto facility = std::make_shared<FakeFacility>();
        facility->permission = static_cast<LocationPermission>(initial);
        facility->afterRequest = static_cast<LocationPermission>(afterRequest);
        PlatformLocationService service(facility);
        const LocationResult r = runTask(service.current());
        QVERIFY(r == LocationResult(LocationDenied{permanent}));
        QCOMPARE(facility->requests, requests);
        // Without permission no position may be asked for.
        QCOMPARE(facility->positionCalls, 0);
    }

    void timeoutIsUnavailable()
    {
        auto facility = std::make_shared<FakeFacility>();
        facility->timeout = true;
        PlatformLocationService service(facility);
        // The LocationTimeout thrown by the facility must not escape; the caller gets the same
        // result as when location is switched off.
        QVERIFY(std::holds_alternative<LocationUnavailable>(runTask(service.current())));
    }

    void platformErrorsNeverReachTheCaller()
    {
        auto facility = std::make_shared<FakeFacility>();
        facility->throwOnCheck = true;
        PlatformLocationService service(facility);
        // Both calls meet the same exception from checkPermission, and each turns it into its own
        // negative answer.
        QVERIFY(!runTask(service.hasPermission()));
        QVERIFY(std::holds_alternative<LocationUnavailable>(runTask(service.current())));
    }

    void hasPermissionStates_data()
    {
        QTest::addColumn<int>("permission");
        QTest::addColumn<bool>("expected");
        QTest::newRow("denied") << int(LocationPermission::denied) << false;
        QTest::newRow("denied forever") << int(LocationPermission::deniedForever) << false;
        QTest::newRow("while in use") << int(LocationPermission::whileInUse) << true;
        QTest::newRow("always") << int(LocationPermission::always) << true;
    }
    void hasPermissionStates()
    {
        QFETCH(int, permission);
        QFETCH(bool, expected);
        auto facility = std::make_shared<FakeFacility>();
        facility->permission = static_cast<LocationPermission>(permission);
        PlatformLocationService service(facility);
        QCOMPARE(runTask(service.hasPermission()), expected);
        // hasPermission only looks at the state. It must not prompt, even when the permission is
        // denied.
        QCOMPARE(facility->requests, 0);
    }

    // A failure in the middle of the stream is not seen, and later positions arrive.
    void streamDropsErrors()
    {
        auto facility = std::make_shared<FakeFacility>();
        PlatformLocationService service(facility);
        auto watch = service.watch();
        QVERIFY(facility->lastAccuracy == LocationAccuracy::bestForNavigation);
        QSignalSpy spy(watch.get(), &LocationWatch::fixReceived);
        // The feed and the watch live in one thread, so the signals arrive during the emit and can
        // be counted without an event loop. Of three emissions two come through, which puts {4, 5,
        // 6} at index 1.
        Q_EMIT facility->feed->positionReceived({1, 2, 3});
        Q_EMIT facility->feed->failed(QStringLiteral("glitch"));
        Q_EMIT facility->feed->positionReceived({4, 5, 6});
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).value<LocationFix>(), (LocationFix{4, 5, 6}));
    }

    // On this machine Qt Positioning usually has no source: a typed answer, no hang.
    void realPlatformGivesATypedResult()
    {
        PlatformLocationService service;
        const LocationResult r = runTask(service.current());
        // The result is a fix, a denial or unavailable, so a valid index is 0 to 2. A variant left
        // without a value reports a huge index and fails.
        QVERIFY(r.index() < 3);
        // A machine that does have a position source may give another result, so the stricter
        // checks apply only when the service is off.
        if (!runTask(QtPositioningFacility().isServiceEnabled())) {
            QVERIFY(std::holds_alternative<LocationUnavailable>(r));
            QVERIFY(!runTask(service.hasPermission()));
        }
        // watch() hands out an object even when there is no source to feed it.
        auto watch = service.watch();
        QVERIFY(watch);
    }

    void noCompassSensorsHere()
    {
        PlatformCompassSensors sensors;
        // A missing sensor shows as a null stream, which callers must test for. The provider's
        // default has to behave the same way.
        QVERIFY(!sensors.headings());
        QVERIFY(!sensors.accelerometer());
        QVERIFY(!sensors.magnetometer());
        Scope scope;
        QVERIFY(!scope.read(compassSensorsProvider)->headings());
    }
};

QTEST_GUILESS_MAIN(LocationServiceTest)
#include "test_location_service.moc"
