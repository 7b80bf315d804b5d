#pragma once

#include <QDateTime>

namespace velu {

// Magnetic declination in degrees (east positive) at sea level, from WMM2025,
// for a decimal year and a geodetic latitude and longitude in degrees. Years
// outside the model's 2025..2030 are extrapolated linearly.
double declinationDeg(double year, double latitude, double longitude);

// The same at a height above the WGS84 ellipsoid in kilometres; the
// application only uses sea level, the published test points need heights.
double declinationDegAtHeight(double year, double latitude, double longitude, double heightKm);

// The year of the instant plus the elapsed fraction of it, counted from
// 1 January 00:00 UTC of that year. Callers pass UTC instants.
double decimalYear(const QDateTime& instant);

}  // namespace velu
