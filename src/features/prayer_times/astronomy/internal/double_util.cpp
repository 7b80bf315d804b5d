/*
 * Wraps angles given in degrees and rounds doubles.
 */
#include "features/prayer_times/astronomy/internal/double_util.h"

#include <cmath>

namespace velu::astronomy::DoubleUtil {

double unwindAngle(double x)
{
    // Floor, unlike truncation, handles negatives: -30 becomes -30 + 360 = 330.
    return x - 360.0 * std::floor(x / 360.0);
}

double closestAngle(double x)
{
    if (x >= -180.0 && x <= 180.0)
        return x;
    // 540 becomes 540 - 720 = -180.
    return x - 360.0 * roundHalfAwayFromZero(x / 360.0);
}

double roundHalfAwayFromZero(double x)
{
    return std::round(x);  // std::round already rounds halves away from zero
}

}  // namespace velu::astronomy::DoubleUtil
