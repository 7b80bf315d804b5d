#pragma once

namespace velu::astronomy {

// A point on Earth in degrees, north and east positive.
struct Coordinates {
    double latitude = 0;
    double longitude = 0;
};

}  // namespace velu::astronomy
