#pragma once

#include "core/location/location_result.h"
#include "core/state/errors.h"
#include "core/state/state.h"
#include "features/qibla/domain/compass_heading.h"
#include "features/qibla/domain/qibla_target.h"

#include <chrono>
#include <optional>
#include <stdexcept>

namespace velu {

// How long the fused compass may stay silent before it reports an error.
inline constexpr std::chrono::milliseconds kCompassTimeout{3000};
// Smoothing of every compass heading.
inline constexpr double kHeadingAlpha = 0.25;
// The largest offset from the qibla that still counts as facing it.
inline constexpr double kAlignedDegrees = 3.0;

// The sensors stayed silent: "no compass readings". Of the exception kind, so
// the container retries the compass.
class CompassTimeoutError : public Error {
public:
    CompassTimeoutError() : Error("no compass readings") {}
};

// A sensor stream failed.
class CompassSensorError : public Error {
public:
    using Error::Error;
};

// The device's positions while a screen listens, only when the permission is
// already held; it never asks. Without permission it stays without a value.
extern const StreamProvider<LocationFix> qiblaLiveFixProvider;

// Bearing, distance and declination from the current origin; none without one.
// Recomputed on every origin change.
extern const Provider<std::optional<QiblaTarget>> qiblaTargetProvider;

// Readings of the compass while a screen listens: platform headings, else a
// tilt-compensated heading fused from accelerometer and magnetometer. With
// neither, the error UnsupportedError("no compass") at once (always so on a
// desktop); with silent sensors CompassTimeoutError after kCompassTimeout.
extern const StreamProvider<CompassReading> compassProvider;

// Whether the current reading points at the qibla (within kAlignedDegrees,
// the declination turning the magnetic heading into a true one).
extern const Provider<bool> qiblaAlignedProvider;

// The same test on plain values; a NaN offset is not aligned.
bool isAlignedWithQibla(const CompassReading& reading, const QiblaTarget& target);

}  // namespace velu
