/*
 * Sorts a position by distance and accuracy; the order of the tests matters.
 */
#include "features/tawaf/domain/mataf.h"

#include <cmath>

namespace velu {

namespace {
constexpr double kMatafRadius = 70;
constexpr double kGoodAccuracy = 35;
}  // namespace

MatafStatus matafStatusFor(double distance, double accuracy)
{
    // Comes before the accuracy test: 150 m with accuracy 60 is surely outside, 90 m with accuracy
    // 40 stays unknown.
    if (distance - accuracy > kMatafRadius)
        return MatafStatus::outside;
    if (accuracy > kGoodAccuracy)
        return MatafStatus::unknown;
    if (std::isnan(distance) || distance > kMatafRadius)
        return MatafStatus::outside;
    return MatafStatus::inside;
}

}  // namespace velu
