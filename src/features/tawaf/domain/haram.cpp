/*
 * Judges nearness by geodesic distance; exactly 600 m still counts, and a NaN distance is turned
 * down explicitly.
 */
#include "features/tawaf/domain/haram.h"

#include "features/qibla/domain/qibla_geometry.h"

#include <cmath>

namespace velu {

bool isAtHaram(double latitude, double longitude)
{
    const double distance = geodesicInverse(latitude, longitude).distance;
    return !std::isnan(distance) && distance <= 600;
}

}  // namespace velu
