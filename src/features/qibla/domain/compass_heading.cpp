/*
 * Derives headings by vector algebra and keeps angle differences on the shortest turn.
 * tiltCompensatedHeading() wraps its result, whereas the smoother accumulates turns through
 * offsetToQibla() and leaves its output unwrapped.
 */
#include "features/qibla/domain/compass_heading.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velu {

namespace {

// A remainder in [0, m), also for negative x.
double positiveMod(double x, double m)
{
    const double r = std::fmod(x, m);
    return r < 0 ? r + m : r;
}

}  // namespace

double offsetToQibla(double heading, double bearing)
{
    // Heading 350 and bearing 10: -340 wraps to 20, then 560 wraps to 200, giving 20. An exact
    // half turn gives -180.
    return positiveMod(positiveMod(bearing - heading, 360.0) + 540.0, 360.0) - 180.0;
}

std::optional<double> tiltCompensatedHeading(const Vec3& a, const Vec3& m)
{
    const double aLength = a.length();
    if (aLength < 1e-6) {
        return std::nullopt;
    }
    const Vec3 east = m.cross(a);
    if (east.length() < m.length() * 1e-6 * aLength + 1e-9) {
        return std::nullopt;  // the field runs along gravity: no horizontal part
    }
    const Vec3 e = east.unit();
    const Vec3 north = a.unit().cross(e);
    // The y parts tell how far the device's top edge points east and north; due east gives
    // atan2(1, 0), or 90.
    const double degrees = std::atan2(e.y, north.y) * 180.0 / std::numbers::pi;
    return positiveMod(degrees + 360.0, 360.0);
}

bool needsCalibration(const QList<double>& magnitudes)
{
    if (magnitudes.isEmpty()) {
        return false;
    }
    const auto [lo, hi] = std::minmax_element(magnitudes.begin(), magnitudes.end());
    return *lo < 20.0 || *hi > 70.0 || *hi - *lo > 15.0;
}

bool isHeldFlat(const Vec3& a)
{
    const double l = a.length();
    return l > 0 && a.z / l > 0.7;
}

double HeadingSmoother::add(double heading)
{
    if (!m_last) {
        m_last = heading;
        return heading;
    }
    // From 359 towards 1 the turn is 2, so with alpha 0.25 the result is 359.5.
    const double next = *m_last + m_alpha * offsetToQibla(*m_last, heading);
    m_last = next;
    return next;
}

}  // namespace velu
