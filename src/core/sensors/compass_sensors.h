#pragma once

#include "core/sensors/vec3.h"
#include "core/state/state.h"

#include <QObject>

#include <memory>

namespace velu {

// A platform compass reading.
struct CompassEvent {
    double accuracy = 0;  // degrees
    double heading = 0;   // degrees from magnetic north
};

class HeadingStream : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void eventReceived(const velu::CompassEvent& event);
    // The sensor failed; later events may still come.
    void failed(const QString& message);
};

class Vec3Stream : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void sampleReceived(const velu::Vec3& sample);
    // The sensor failed; later samples may still come.
    void failed(const QString& message);
};

// The orientation sensors; each getter answers null when the device lacks the sensor.
class CompassSensors {
public:
    virtual ~CompassSensors() = default;
    virtual std::shared_ptr<HeadingStream> headings() = 0;
    virtual std::shared_ptr<Vec3Stream> accelerometer() = 0;
    virtual std::shared_ptr<Vec3Stream> magnetometer() = 0;  // microtesla
};

// A desktop has none of the three sensors.
class PlatformCompassSensors final : public CompassSensors {
public:
    std::shared_ptr<HeadingStream> headings() override { return nullptr; }
    std::shared_ptr<Vec3Stream> accelerometer() override { return nullptr; }
    std::shared_ptr<Vec3Stream> magnetometer() override { return nullptr; }
};

inline const Provider<std::shared_ptr<CompassSensors>> compassSensorsProvider{
    "compassSensorsProvider",
    [](Ref&) -> std::shared_ptr<CompassSensors> { return std::make_shared<PlatformCompassSensors>(); }};

}  // namespace velu
