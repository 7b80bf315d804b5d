/*
 * Splits by integer arithmetic on whole centimetres, so rounding happens once: 1234.567 m becomes
 * 123457 cm, then 1 km, 234 m and 57 cm.
 */
#include "features/qibla/domain/distance_split.h"

#include <cmath>

namespace velu {

namespace {

std::int64_t floorMod(std::int64_t a, std::int64_t b)
{
    const std::int64_t r = a % b;
    return r < 0 ? r + b : r;
}

}  // namespace

DistanceSplit splitDistance(double metres)
{
    const std::int64_t c = std::llround(metres * 100.0);
    DistanceSplit split;
    split.km = c / 100000;
    split.m = floorMod(c, 100000) / 100;
    split.cm = floorMod(c, 100);
    return split;
}

}  // namespace velu
