/*
 * Turns location and compass input into what the qibla screen shows. The origin yields a target
 * with bearing, distance and declination; a compass run yields smoothed magnetic headings, taken
 * from the platform when it offers them and otherwise computed from gravity and field samples. The
 * alignment provider joins both and applies the declination before comparing. Both streams start
 * work that outlives their build callback, so each registers an onDispose hook that releases it.
 */
#include "features/qibla/application/qibla_providers.h"

#include "core/location/location_service.h"
#include "core/sensors/compass_sensors.h"
#include "core/time/clock_provider.h"
#include "features/qibla/application/qibla_origin_controller.h"
#include "features/qibla/domain/magnetic_declination.h"
#include "features/qibla/domain/qibla_geometry.h"

#include <QTimer>

#include <cmath>

namespace velu {

namespace {

constexpr int kCalibrationWindow = 20;

// Takes its arguments by value, as the coroutine frame must own them after the provider's build
// callback has returned.
QCoro::Task<void> followLiveFixes(std::shared_ptr<LocationService> service, StreamSink<LocationFix> sink,
                                  std::shared_ptr<std::unique_ptr<LocationWatch>> watch)
{
    const bool permitted = co_await service->hasPermission();
    // The build may end during the await, after its dispose hook has already emptied the holder; a
    // watch stored now would not be dropped by that hook.
    if (!permitted || !sink.active()) {
        co_return;
    }
    *watch = service->watch();
    // The watch is also the context object, so destroying it ends the connection; the sink is
    // copied because this coroutine finishes before later fixes arrive.
    QObject::connect(watch->get(), &LocationWatch::fixReceived, watch->get(),
                     [sink](const LocationFix& fix) { sink.add(fix); });
}

// One build of the compass stream: owns the sensor subscriptions, the time-out
// and the smoothing state; stop() ends it.
class CompassRun : public QObject {
public:
    explicit CompassRun(StreamSink<CompassReading> sink) : m_sink(sink), m_smoother(kHeadingAlpha) {}

    void startHeadings(std::shared_ptr<HeadingStream> headings)
    {
        m_headings = std::move(headings);
        connect(m_headings.get(), &HeadingStream::eventReceived, this, [this](const CompassEvent& e) {
            // A NaN accuracy compares false both ways: it counts as calibrated.
            const bool disturbed = e.accuracy < 0 || e.accuracy > 20;
            // No gravity sample exists on this path, so the reading is marked flat.
            m_sink.add({m_smoother.add(e.heading), disturbed, true});
        });
        connect(m_headings.get(), &HeadingStream::failed, this, &CompassRun::fail);
    }

    // Gravity samples are only stored; a field sample is what triggers a reading attempt, in
    // onField(). The time-out covers the wait for the first reading, and its error leaves the
    // subscriptions connected, so late samples can still produce readings.
    void startFusion(std::shared_ptr<Vec3Stream> accelerometer, std::shared_ptr<Vec3Stream> magnetometer)
    {
        m_accelerometer = std::move(accelerometer);
        m_magnetometer = std::move(magnetometer);
        m_timer.setSingleShot(true);
        m_timer.setInterval(kCompassTimeout);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (!m_sent) {
                m_sink.addError(std::make_exception_ptr(CompassTimeoutError()));
            }
        });
        m_timer.start();
        m_accelerometerConnection =
            connect(m_accelerometer.get(), &Vec3Stream::sampleReceived, this, [this](const Vec3& a) { m_gravity = a; });
        m_accelerometerError = connect(m_accelerometer.get(), &Vec3Stream::failed, this, &CompassRun::fail);
        m_magnetometerConnection =
            connect(m_magnetometer.get(), &Vec3Stream::sampleReceived, this, &CompassRun::onField);
        m_magnetometerError = connect(m_magnetometer.get(), &Vec3Stream::failed, this, &CompassRun::fail);
    }

    // Disconnects before releasing the streams, which are shared and may outlive this run. On the
    // platform path the four stored connections are empty, and disconnecting them does nothing.
    void stop()
    {
        m_timer.stop();
        disconnect(m_accelerometerConnection);
        disconnect(m_accelerometerError);
        disconnect(m_magnetometerConnection);
        disconnect(m_magnetometerError);
        if (m_headings) {
            disconnect(m_headings.get(), nullptr, this, nullptr);
        }
        m_accelerometer.reset();
        m_magnetometer.reset();
        m_headings.reset();
    }

private:
    void onField(const Vec3& field)
    {
        // Field samples that come before the first gravity sample stay out of the calibration
        // window too.
        if (!m_gravity) {
            return;
        }
        m_magnitudes.append(field.length());
        if (m_magnitudes.size() > kCalibrationWindow) {
            m_magnitudes.removeFirst();
        }
        // A field parallel to gravity gives no heading. The timer then keeps running, so if this
        // lasts from the start, the time-out error follows.
        const std::optional<double> heading = tiltCompensatedHeading(*m_gravity, field);
        if (!heading) {
            return;
        }
        m_sent = true;
        m_timer.stop();
        m_sink.add({m_smoother.add(*heading), needsCalibration(m_magnitudes), isHeldFlat(*m_gravity)});
    }

    void fail(const QString& message)
    {
        m_sink.addError(std::make_exception_ptr(CompassSensorError(message.toStdString())));
    }

    StreamSink<CompassReading> m_sink;
    HeadingSmoother m_smoother;
    QTimer m_timer;
    bool m_sent = false;
    QList<double> m_magnitudes;
    std::optional<Vec3> m_gravity;
    std::shared_ptr<HeadingStream> m_headings;
    std::shared_ptr<Vec3Stream> m_accelerometer;
    std::shared_ptr<Vec3Stream> m_magnetometer;
    QMetaObject::Connection m_accelerometerConnection;
    QMetaObject::Connection m_accelerometerError;
    QMetaObject::Connection m_magnetometerConnection;
    QMetaObject::Connection m_magnetometerError;
};

}  // namespace

const StreamProvider<LocationFix> qiblaLiveFixProvider{
    "qiblaLiveFixProvider",
    [](Ref& ref, StreamSink<LocationFix>& sink) {
        const std::shared_ptr<LocationService> service = ref.read(locationServiceProvider);
        // Ending the build drops the watch, which ends the platform stream.
        auto watch = std::make_shared<std::unique_ptr<LocationWatch>>();
        // Resets the holder's content instead of just letting go of it, since the coroutine may
        // still own a copy of the shared pointer.
        ref.onDispose([watch] { watch->reset(); });
        spawn(followLiveFixes(service, sink, watch), QStringLiteral("qiblaLiveFixProvider"));
    },
    AutoDispose};

const Provider<std::optional<QiblaTarget>> qiblaTargetProvider{
    "qiblaTargetProvider", [](Ref& ref) -> std::optional<QiblaTarget> {
        const std::optional<QiblaOrigin>& origin = ref.watch(qiblaOriginProvider);
        if (!origin) {
            return std::nullopt;
        }
        const QiblaDirection q = qiblaFrom(origin->latitude, origin->longitude);
        // The clock's time is read, not watched: passing time does not recompute the target, so
        // the declination keeps the date of the last computation.
        const QDateTime now = ref.read(clockProvider)().toUTC();
        return QiblaTarget{*origin, q.bearing, q.distance,
                           declinationDeg(decimalYear(now), origin->latitude, origin->longitude)};
    }};

const StreamProvider<CompassReading> compassProvider{
    "compassProvider",
    [](Ref& ref, StreamSink<CompassReading>& sink) {
        const std::shared_ptr<CompassSensors> sensors = ref.read(compassSensorsProvider);
        auto run = std::make_shared<CompassRun>(sink);
        if (auto headings = sensors->headings()) {
            run->startHeadings(std::move(headings));
        } else {
            auto accelerometer = sensors->accelerometer();
            auto magnetometer = sensors->magnetometer();
            // Checked before startFusion(), so the throw leaves no timer or connection behind.
            if (!accelerometer || !magnetometer) {
                throw UnsupportedError("no compass");
            }
            run->startFusion(std::move(accelerometer), std::move(magnetometer));
        }
        // The connections capture a bare this, so this closure is what keeps the run alive once
        // the build returns.
        ref.onDispose([run] { run->stop(); });
    },
    AutoDispose};

bool isAlignedWithQibla(const CompassReading& reading, const QiblaTarget& target)
{
    // With heading 358, declination 4 and bearing 3, the true heading is 362 and the offset 1; the
    // sum needs no wrapping first.
    const double offset = offsetToQibla(reading.heading + target.declinationDeg, target.bearingDeg);
    return !std::isnan(offset) && std::abs(offset) <= kAlignedDegrees;
}

const Provider<bool> qiblaAlignedProvider{"qiblaAlignedProvider",
                                          [](Ref& ref) {
                                              const std::optional<QiblaTarget>& target = ref.watch(qiblaTargetProvider);
                                              // Watched even without a target, so that both
                                              // dependencies are registered on every run.
                                              const AsyncValue<CompassReading>& compass = ref.watch(compassProvider);
                                              // The last reading stays current while the stream reports a later error.
                                              const CompassReading* reading = compass.valueOrNull();
                                              return target && reading && isAlignedWithQibla(*reading, *target);
                                          },
                                          AutoDispose};

}  // namespace velu
