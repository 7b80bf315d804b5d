#pragma once

#include "features/prayer_times/domain/place.h"

#include <optional>

namespace velu {

// The point the qibla is measured from.
struct QiblaOrigin {
    double latitude = 0;             // degrees
    double longitude = 0;            // degrees
    std::optional<double> accuracy;  // metres, for device fixes
    bool isLive = false;             // following the live position stream
    std::optional<Place> place;      // only for an origin taken from the saved place

    friend bool operator==(const QiblaOrigin&, const QiblaOrigin&) = default;
};

// The qibla from an origin.
struct QiblaTarget {
    QiblaOrigin origin;
    double bearingDeg = 0;      // from true north, 0..360
    double distanceM = 0;       // metres
    double declinationDeg = 0;  // magnetic declination at the origin, east positive

    friend bool operator==(const QiblaTarget&, const QiblaTarget&) = default;
};

}  // namespace velu
