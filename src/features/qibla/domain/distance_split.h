#pragma once

#include <cstdint>

namespace velu {

// A distance as whole kilometres, metres and centimetres.
struct DistanceSplit {
    std::int64_t cm = 0;
    std::int64_t km = 0;
    std::int64_t m = 0;

    friend bool operator==(const DistanceSplit&, const DistanceSplit&) = default;
};

// Rounds to the centimetre (halves away from zero), then splits. Needs a
// finite distance.
DistanceSplit splitDistance(double metres);

}  // namespace velu
