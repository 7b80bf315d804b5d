#pragma once

namespace velu::astronomy {

// The sun's apparent position at a Julian day (Meeus, chapters 12, 22 and 25).
struct SolarCoordinates {
    explicit SolarCoordinates(double julianDay);

    double declination;           // degrees
    double rightAscension;        // degrees, 0 <= value < 360
    double apparentSiderealTime;  // degrees
};

}  // namespace velu::astronomy
