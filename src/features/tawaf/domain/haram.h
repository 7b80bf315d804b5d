#pragma once

namespace velu {

// Within 600 m (geodesic) of the Kaaba; false for a point that gives no distance.
bool isAtHaram(double latitude, double longitude);

}  // namespace velu
