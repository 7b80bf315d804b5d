#pragma once

#include "core/sensors/vec3.h"

#include <QList>

#include <optional>

namespace velu {

// One compass reading as the qibla screen shows it.
struct CompassReading {
    double heading = 0;  // degrees clockwise from magnetic north, smoothed, not wrapped into 0..360
    bool needsCalibration = false;
    bool flat = false;

    friend bool operator==(const CompassReading&, const CompassReading&) = default;
};

// The signed turn from `heading` to `bearing`, positive clockwise, in [−180, 180).
double offsetToQibla(double heading, double bearing);

// The direction of the device's top edge clockwise from magnetic north, in
// [0, 360), from gravity and the magnetic field in the device's frame; none
// without gravity or with the field parallel to it.
std::optional<double> tiltCompensatedHeading(const Vec3& accelerometer, const Vec3& magnetometer);

// Whether recent field magnitudes (µT) look disturbed: outside 20..70 or
// spread by more than 15. An empty window is fine.
bool needsCalibration(const QList<double>& magnitudes);

// Whether gravity points mostly along the screen's normal.
bool isHeldFlat(const Vec3& accelerometer);

// Exponential smoothing along the shortest turn, so that 359° → 1° moves 2°
// and not 358° back; the output follows turns continuously past 360.
class HeadingSmoother {
public:
    explicit HeadingSmoother(double alpha = 0.25) : m_alpha(alpha) {}
    double add(double heading);
    double alpha() const { return m_alpha; }
    std::optional<double> last() const { return m_last; }

private:
    double m_alpha;
    std::optional<double> m_last;
};

}  // namespace velu
