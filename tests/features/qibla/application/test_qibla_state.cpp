/*
 * Runs the Qibla providers in a fresh Scope for each test, with a temporary preference store, fake
 * location and compass services and a fixed clock. A place or a fix sets the origin, the origin
 * gives the target, and the target together with a compass reading decides alignment; each test
 * pushes input at one end and reads the provider at the other. The fakes are shared with the
 * scope, so a test can steer them after the scope is built. Streams and permission have to be set
 * before the first listen, and the listening owner must outlive the events it is to see.
 */
#include "core/location/location_service.h"
#include "core/prefs/preference_store.h"
#include "core/sensors/compass_sensors.h"
#include "core/state/state.h"
#include "core/time/clock_provider.h"
#include "features/prayer_times/application/place_controller.h"
#include "features/qibla/application/qibla_origin_controller.h"
#include "features/qibla/application/qibla_providers.h"
#include "features/qibla/domain/magnetic_declination.h"
#include "features/qibla/domain/qibla_geometry.h"
#include "support/fake_location.h"
#include "support/run_task.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cmath>

using namespace velu;
using velu::test::FakeCompassSensors;
using velu::test::FakeLocationService;

namespace {

const Place kLondon{"London", QStringLiteral("لندن"), "United Kingdom", 51.5074, -0.1278, "Europe/London", false};
const Place kJakarta{"Jakarta", std::nullopt, "Indonesia", -6.2088, 106.8456, "Asia/Jakarta", true};
// The fixed instant keeps the declination, which depends on the date, the same on every run.
const QDateTime kNow(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());

// Rethrows the stored exception to learn its type, since an exception_ptr cannot be inspected
// directly. It is true only for an E, or a type derived from it, whose text equals the message in
// full. The pointer must not be null, because rethrowing a null one is undefined; callers check
// hasError() first.
template <class E>
bool holdsError(const std::exception_ptr& error, const char* message)
{
    try {
        std::rethrow_exception(error);
    } catch (const E& e) {
        return QByteArray(e.what()) == message;
    } catch (...) {
        return false;
    }
}

}  // namespace

class QiblaStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // A new directory for each test means no place saved by an earlier test is read back,
        // which the empty origin in originFollowsThePlace relies on.
        m_dir = std::make_unique<QTemporaryDir>();
        m_prefs = PreferenceStore::open(m_dir->filePath("prefs.json"));
        m_location = std::make_shared<FakeLocationService>();
        m_sensors = std::make_shared<FakeCompassSensors>();
        m_scope = std::make_unique<Scope>(std::vector<Override>{
            sharedPreferencesProvider.overrideWithValue(m_prefs),
            locationServiceProvider.overrideWithValue(m_location),
            compassSensorsProvider.overrideWithValue(m_sensors),
            clockProvider.overrideWithValue(Clock([] { return kNow; })),
        });
    }
    void cleanup()
    {
        // The scope goes first because its providers still use the store; the directory stays
        // until the next init() replaces it.
        m_scope.reset();
        m_prefs.reset();
    }

    void originFollowsThePlace()
    {
        Scope& s = *m_scope;
        // With no place stored there is no origin, and without an origin no target either: both
        // are empty optionals, not errors.
        QVERIFY(!s.read(qiblaOriginProvider));
        QVERIFY(!s.read(qiblaTargetProvider));
        test::runTask(s.notifier(placeProvider).set(kLondon));
        const QiblaOrigin origin = *s.read(qiblaOriginProvider);
        QCOMPARE(origin.latitude, kLondon.lat);
        QCOMPARE(origin.longitude, kLondon.lng);
        QVERIFY(!origin.accuracy);
        QVERIFY(!origin.isLive);
        QVERIFY(origin.place == kLondon);

        // The fix lies within London, yet the place is dropped: a live origin is known by its
        // coordinates and accuracy alone.
        s.notifier(qiblaOriginProvider).follow(LocationFix{51.5, -0.12, 15});
        QVERIFY(s.read(qiblaOriginProvider)->isLive);
        QCOMPARE(*s.read(qiblaOriginProvider)->accuracy, 15.0);
        QVERIFY(!s.read(qiblaOriginProvider)->place);

        // Another place resets whatever origin was in force.
        test::runTask(s.notifier(placeProvider).set(kJakarta));
        QVERIFY(s.read(qiblaOriginProvider)->place == kJakarta);
        QVERIFY(!s.read(qiblaOriginProvider)->isLive);
    }

    void useGpsFixReplacesTheOrigin()
    {
        Scope& s = *m_scope;
        test::runTask(s.notifier(placeProvider).set(kLondon));
        // The fake's answer has to be in place before useGps() asks for it.
        m_location->nextResult = LocationFix{51.49, -0.11, 8};
        const LocationResult r = test::runTask(s.notifier(qiblaOriginProvider).useGps());
        QVERIFY(std::holds_alternative<LocationFix>(r));
        const QiblaOrigin origin = *s.read(qiblaOriginProvider);
        QCOMPARE(origin.latitude, 51.49);
        QCOMPARE(*origin.accuracy, 8.0);
        // Accuracy alone does not make an origin live. A single GPS fix carries one too, and only
        // follow() sets the flag.
        QVERIFY(!origin.isLive);
        QVERIFY(!origin.place);
    }

    void useGpsRefusedKeepsTheOrigin_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("denied") << 0;
        QTest::newRow("unavailable") << 1;
    }
    void useGpsRefusedKeepsTheOrigin()
    {
        QFETCH(int, kind);
        Scope& s = *m_scope;
        test::runTask(s.notifier(placeProvider).set(kLondon));
        const QiblaOrigin before = *s.read(qiblaOriginProvider);
        m_location->nextResult = kind == 0 ? LocationResult(kLocationDenied) : LocationResult(kLocationUnavailable);
        const LocationResult r = test::runTask(s.notifier(qiblaOriginProvider).useGps());
        // The row's number doubles as a position in the result variant: denied (0) must be
        // alternative 1 and unavailable (1) alternative 2. Reordering the variant breaks this
        // check.
        QCOMPARE(r.index(), size_t(kind + 1));
        // The whole origin is compared, so a refusal may not clear the place or change the
        // accuracy either.
        QVERIFY(*s.read(qiblaOriginProvider) == before);
    }

    void targetFromTheOrigin()
    {
        Scope& s = *m_scope;
        test::runTask(s.notifier(placeProvider).set(kLondon));
        const QiblaTarget t = *s.read(qiblaTargetProvider);
        const QiblaDirection q = qiblaFrom(kLondon.lat, kLondon.lng);
        QCOMPARE(t.bearingDeg, q.bearing);
        QCOMPARE(t.distanceM, q.distance);
        // Matches only if the provider takes its date from the overridden clock and not from the
        // system.
        QCOMPARE(t.declinationDeg, declinationDeg(decimalYear(kNow), kLondon.lat, kLondon.lng));
        // The checks above compare the provider with the functions it is built on and would still
        // agree if both went wrong together; the literal bearing pins the result itself.
        QVERIFY(std::abs(t.bearingDeg - 118.9) < 0.05);
        s.notifier(qiblaOriginProvider).follow(LocationFix{40.7128, -74.0060, 5});
        QVERIFY(std::abs(s.read(qiblaTargetProvider)->bearingDeg - 58.4) < 0.05);
    }

    void liveFixesNeedPermission()
    {
        Scope& s = *m_scope;
        QObject owner;
        auto sub = s.listen(
            qiblaLiveFixProvider, [](const auto&, const auto&) {}, &owner);
        // The permission is asked for asynchronously, so the test first waits until the question
        // was put.
        QTRY_COMPARE(m_location->permissionChecks, 1);
        // Gives a wrongly started watch the chance to appear; without this turn of the event loop
        // the zero below could be read too early.
        QCoreApplication::processEvents();
        QCOMPARE(m_location->watches, 0);
        QVERIFY(!s.read(qiblaLiveFixProvider).hasValue());
    }

    void liveFixesFlowAndStopWithTheListener()
    {
        Scope& s = *m_scope;
        m_location->permission = true;
        auto owner = std::make_unique<QObject>();
        QList<LocationFix> seen;
        auto sub = s.listen(
            qiblaLiveFixProvider,
            [&](const auto&, const AsyncValue<LocationFix>& next) {
                // The listener also hears states that carry no fix yet, such as loading, and
                // value() is only for those that have one.
                if (next.hasValue())
                    seen.append(next.value());
            },
            owner.get());
        // The feed exists only once the permission was granted and the watch begun. Emitting
        // before that would go through a null pointer.
        QTRY_VERIFY(m_location->feed);
        Q_EMIT m_location->feed->positionReceived(LocationFix{1, 2, 3});
        Q_EMIT m_location->feed->positionReceived(LocationFix{1, 2.5, 3});
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen.last().longitude, 2.5);
        // The subscription is tied to the owner's life, so destroying the owner is what ends it.
        owner.reset();
        QTRY_VERIFY(!m_location->feed);  // the watch went with the last listener
    }

    void noSensorsIsNoCompass()
    {
        Scope& s = *m_scope;
        QObject owner;
        auto sub = s.listen(
            compassProvider, [](const auto&, const auto&) {}, &owner);
        const AsyncValue<CompassReading>& v = s.read(compassProvider);
        // The fake has no streams here, so the error is there at once and no event loop has to
        // run.
        QVERIFY(v.hasError());
        QVERIFY(!v.hasValue());
        QVERIFY(holdsError<UnsupportedError>(v.error(), "no compass"));
        // Final: the container does not retry a programming-error kind.
        test::runTask(s.notifier(placeProvider).set(kLondon));
        // By now there is a target but no reading; alignment then answers false and does not pass
        // the compass error on.
        QVERIFY(!s.read(qiblaAlignedProvider));
    }

    void platformHeadingsAreSmoothed()
    {
        // The stream is set before listening because the compass chooses its source when it is
        // built.
        m_sensors->headingStream = std::make_shared<HeadingStream>();
        Scope& s = *m_scope;
        QObject owner;
        QList<CompassReading> seen;
        auto sub = s.listen(
            compassProvider,
            [&](const auto&, const AsyncValue<CompassReading>& next) {
                if (next.isData())
                    seen.append(next.value());
            },
            &owner);
        // Each event is an accuracy and a heading. Accuracy 5 needs no calibration, 25 and the
        // negative -1 do, and NaN counts as no complaint. The headings are smoothed across north,
        // so the later ones run on past 360.
        Q_EMIT m_sensors->headingStream->eventReceived({5, 350});
        Q_EMIT m_sensors->headingStream->eventReceived({25, 10});
        Q_EMIT m_sensors->headingStream->eventReceived({std::nan(""), 10});
        Q_EMIT m_sensors->headingStream->eventReceived({-1, 10});
        QCOMPARE(seen.size(), 4);
        QCOMPARE(seen[0], (CompassReading{350, false, true}));
        QCOMPARE(seen[1], (CompassReading{355, true, true}));
        QCOMPARE(seen[2], (CompassReading{358.75, false, true}));
        QCOMPARE(seen[3], (CompassReading{361.5625, true, true}));
    }

    void fusedHeading()
    {
        m_sensors->accelerometerStream = std::make_shared<Vec3Stream>();
        m_sensors->magnetometerStream = std::make_shared<Vec3Stream>();
        Scope& s = *m_scope;
        QObject owner;
        auto sub = s.listen(
            compassProvider, [](const auto&, const auto&) {}, &owner);
        Q_EMIT m_sensors->magnetometerStream->sampleReceived({0, 20, -40});  // no gravity yet: ignored
        QVERIFY(!s.read(compassProvider).hasValue());
        Q_EMIT m_sensors->accelerometerStream->sampleReceived({0, 0, 9.81});
        Q_EMIT m_sensors->magnetometerStream->sampleReceived({0, 20, -40});
        QVERIFY(s.read(compassProvider).isData());
        // The field's strength is about 44.7, inside the accepted range, and gravity lies wholly
        // along z: no calibration needed, and held flat.
        QCOMPARE(s.read(compassProvider).value(), (CompassReading{0, false, true}));
        // Gravity moves to the y axis, as when the device is held upright, so the next reading is
        // no longer flat.
        Q_EMIT m_sensors->accelerometerStream->sampleReceived({0, 9.81, 0.5});
        Q_EMIT m_sensors->magnetometerStream->sampleReceived({-60, 0.5, -60});  // |m| ≈ 84.9: disturbed
        const CompassReading r = s.read(compassProvider).value();
        QVERIFY(r.needsCalibration);
        QVERIFY(!r.flat);
    }

    // Silent sensors give the time-out error; the field along gravity gives no reading.
    void silentSensorsTimeOut()
    {
        m_sensors->accelerometerStream = std::make_shared<Vec3Stream>();
        m_sensors->magnetometerStream = std::make_shared<Vec3Stream>();
        Scope& s = *m_scope;
        QObject owner;
        auto sub = s.listen(
            compassProvider, [](const auto&, const auto&) {}, &owner);
        // Both sensors do deliver here, but a field parallel to gravity has no horizontal part to
        // point north. Such samples must not count as readings, or the time-out would never come.
        Q_EMIT m_sensors->accelerometerStream->sampleReceived({0, 0, 9.81});
        Q_EMIT m_sensors->magnetometerStream->sampleReceived({0, 0, -40});
        QVERIFY(!s.read(compassProvider).hasValue());
        // The wait has to be longer than the compass's own time-out, otherwise the test gives up
        // first.
        QTRY_VERIFY_WITH_TIMEOUT(s.read(compassProvider).hasError(), 6000);
        QVERIFY(holdsError<CompassTimeoutError>(s.read(compassProvider).error(), "no compass readings"));
        QVERIFY(!s.read(compassProvider).hasValue());
        // The container rebuilds the compass; a fresh run reads again.
        QTRY_VERIFY_WITH_TIMEOUT(!s.read(compassProvider).hasError() || s.read(compassProvider).isLoading(), 3000);
        // Both samples are sent again because the rebuilt compass needs gravity before a field can
        // give a heading. North along -x means the device faces east, hence 90.
        Q_EMIT m_sensors->accelerometerStream->sampleReceived({0, 0, 9.81});
        Q_EMIT m_sensors->magnetometerStream->sampleReceived({-20, 0, -40});
        QTRY_VERIFY(s.read(compassProvider).isData());
        QCOMPARE(s.read(compassProvider).value().heading, 90.0);
    }

    void sensorErrorsPassOn()
    {
        m_sensors->headingStream = std::make_shared<HeadingStream>();
        Scope& s = *m_scope;
        QObject owner;
        auto sub = s.listen(
            compassProvider, [](const auto&, const auto&) {}, &owner);
        Q_EMIT m_sensors->headingStream->eventReceived({5, 100});
        // The stream's text must arrive unchanged as the message of a CompassSensorError.
        Q_EMIT m_sensors->headingStream->failed(QStringLiteral("sensor gone"));
        const AsyncValue<CompassReading>& v = s.read(compassProvider);
        QVERIFY(v.hasError());
        QVERIFY(holdsError<CompassSensorError>(v.error(), "sensor gone"));
        QCOMPARE(v.value().heading, 100.0);  // the last reading is kept
    }

    // The target bears 100, so the offset is 100 minus the heading. At 97 it is 3 and still
    // aligned, at 96.9999 it is 3.0001 and not. A heading of 460 is off by a full turn, which
    // folds to 0. NaN fails the comparison and so is never aligned.
    void alignmentBound_data()
    {
        QTest::addColumn<double>("heading");
        QTest::addColumn<bool>("aligned");
        QTest::newRow("exactly 3 clockwise") << 97.0 << true;
        QTest::newRow("exactly 3 anticlockwise") << 103.0 << true;
        QTest::newRow("3.0001") << 96.9999 << false;
        QTest::newRow("on it") << 100.0 << true;
        QTest::newRow("a turn later") << 460.0 << true;
        QTest::newRow("NaN") << std::nan("") << false;
    }
    void alignmentBound()
    {
        QFETCH(double, heading);
        QFETCH(bool, aligned);
        const QiblaTarget target{{}, 100, 1000, 0};
        QCOMPARE(isAlignedWithQibla({heading, false, true}, target), aligned);
        // The declination turns the magnetic heading into a true one.
        const QiblaTarget east{{}, 100, 1000, 10};
        // A magnetic 87 with a declination of 10 is a true 97, so lowering the heading by 10 must
        // leave each row's answer as it was.
        QCOMPARE(isAlignedWithQibla({heading - 10, false, true}, east), aligned);
    }

    void alignedFollowsReadings()
    {
        m_sensors->headingStream = std::make_shared<HeadingStream>();
        Scope& s = *m_scope;
        test::runTask(s.notifier(placeProvider).set(kLondon));
        QObject owner;
        QList<bool> changes;
        auto sub = s.listen(
            qiblaAlignedProvider, [&](bool, bool next) { changes.append(next); }, &owner);
        QCOMPARE(s.read(qiblaAlignedProvider), false);
        const QiblaTarget t = *s.read(qiblaTargetProvider);
        // Taking the declination off gives the magnetic heading whose true heading is the target's
        // bearing. As the first reading it is not smoothed, so one event is enough.
        const double magnetic = t.bearingDeg - t.declinationDeg;
        Q_EMIT m_sensors->headingStream->eventReceived({5, magnetic});
        QCOMPARE(s.read(qiblaAlignedProvider), true);
        // The listener hears changes only: the initial false is not reported, just the turn to
        // true.
        QCOMPARE(changes, (QList<bool>{true}));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<PreferenceStore> m_prefs;
    std::shared_ptr<FakeLocationService> m_location;
    std::shared_ptr<FakeCompassSensors> m_sensors;
    // Declared last so that it is destroyed first, before the services it was given.
    std::unique_ptr<Scope> m_scope;
};

QTEST_GUILESS_MAIN(QiblaStateTest)
#include "test_qibla_state.moc"
