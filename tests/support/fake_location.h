#pragma once

#include "core/location/location_service.h"
#include "core/sensors/compass_sensors.h"

#include <QPointer>
#include <QTimer>

namespace velu::test {

// A location service answering what the test sets. current() waits for `gate`
// to fire when one is set, so a test can act while a request is pending.
class FakeLocationService final : public LocationService {
public:
    QCoro::Task<LocationResult> current() override;
    QCoro::Task<bool> hasPermission() override;
    std::unique_ptr<LocationWatch> watch() override;

    LocationResult nextResult = kLocationUnavailable;
    bool permission = false;
    QPointer<QTimer> gate;
    int currentCalls = 0;
    int permissionChecks = 0;
    int watches = 0;
    // The feed of the last watch; null once that watch was dropped.
    QPointer<LocationFeed> feed;
};

// Sensor streams the test creates and drives; absent ones stay null.
class FakeCompassSensors final : public CompassSensors {
public:
    std::shared_ptr<HeadingStream> headings() override { return headingStream; }
    std::shared_ptr<Vec3Stream> accelerometer() override { return accelerometerStream; }
    std::shared_ptr<Vec3Stream> magnetometer() override { return magnetometerStream; }

    std::shared_ptr<HeadingStream> headingStream;
    std::shared_ptr<Vec3Stream> accelerometerStream;
    std::shared_ptr<Vec3Stream> magnetometerStream;
};

}  // namespace velu::test
