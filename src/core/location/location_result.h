#pragma once

#include <variant>

namespace velu {

// A position was obtained.
struct LocationFix {
    double latitude = 0;   // degrees
    double longitude = 0;  // degrees
    double accuracy = 0;   // metres, the radius the platform reports

    friend bool operator==(const LocationFix&, const LocationFix&) = default;
};

// The user refused access; permanent when only the system settings can undo it.
struct LocationDenied {
    bool permanent = false;

    friend bool operator==(const LocationDenied&, const LocationDenied&) = default;
};

// No position: the location service is off, the platform failed or time ran out.
struct LocationUnavailable {
    friend bool operator==(const LocationUnavailable&, const LocationUnavailable&) = default;
};

// The outcome of one position request; callers test the kind (std::get_if).
using LocationResult = std::variant<LocationFix, LocationDenied, LocationUnavailable>;

inline constexpr LocationDenied kLocationDenied{false};
inline constexpr LocationDenied kLocationDeniedForever{true};
inline constexpr LocationUnavailable kLocationUnavailable{};

}  // namespace velu
