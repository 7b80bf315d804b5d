#pragma once

namespace velu::astronomy::DoubleUtil {

// x brought into [0, 360).
double unwindAngle(double x);

// x itself within [-180, 180], else x minus the nearest whole number of turns.
double closestAngle(double x);

// Rounds halves away from zero.
double roundHalfAwayFromZero(double x);

}  // namespace velu::astronomy::DoubleUtil
