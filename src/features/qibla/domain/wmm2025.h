#pragma once

#include <array>

namespace velu {

// One spherical-harmonic coefficient pair of the World Magnetic Model:
// degree n, order m, g and h in nT at the epoch, their yearly change in nT/yr.
struct WmmRow {
    int n;
    int m;
    double g;
    double h;
    double gDot;
    double hDot;
};

// WMM2025 (NOAA NCEI, epoch 2025.0, valid 2025.0 to 2030.0), degree and order
// 12: one row per (n, m), n ascending, m ascending within n.
extern const std::array<WmmRow, 90> kWmm2025;
inline constexpr double kWmm2025Epoch = 2025.0;

}  // namespace velu
