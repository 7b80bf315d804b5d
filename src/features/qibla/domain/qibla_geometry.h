#pragma once

namespace velu {

// The Kaaba, the fixed end of every qibla geodesic (WGS84, degrees).
inline constexpr double kKaabaLatitude = 21.422487;
inline constexpr double kKaabaLongitude = 39.826206;

struct GeodesicInverse {
    double azimuth = 0;   // initial azimuth at the given point, degrees in (−180, 180], clockwise from true north
    double distance = 0;  // geodesic length, metres
};

// The inverse geodesic problem on WGS84 from (latitude, longitude) in degrees
// to the Kaaba. A latitude beyond ±90° gives NaN for both.
GeodesicInverse geodesicInverse(double latitude, double longitude);

struct QiblaDirection {
    double bearing = 0;   // degrees in [0, 360) from true north, clockwise; 0 under 1 m
    double distance = 0;  // metres
};

// The qibla bearing and distance from a point. Closer than 1 m the bearing is 0
// (the azimuth there means nothing); a NaN distance keeps the bearing branch.
QiblaDirection qiblaFrom(double latitude, double longitude);

// An azimuth in (−180, 180] as a bearing in [0, 360).
double bearingFromAzimuth(double azimuth);

}  // namespace velu
