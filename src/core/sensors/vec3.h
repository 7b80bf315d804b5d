#pragma once

#include <QHashFunctions>

#include <cmath>

namespace velu {

// A three-component sensor sample (accelerometer m/s², magnetometer µT).
struct Vec3 {
    double x = 0;
    double y = 0;
    double z = 0;

    double length() const { return std::sqrt(x * x + y * y + z * z); }
    // Each component divided by the length.
    Vec3 unit() const
    {
        const double l = length();
        return {x / l, y / l, z / l};
    }
    // The right-handed cross product this × o.
    Vec3 cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }

    friend bool operator==(const Vec3&, const Vec3&) = default;
};

inline size_t qHash(const Vec3& v, size_t seed = 0)
{
    return qHashMulti(seed, v.x, v.y, v.z);
}

}  // namespace velu
