/*
 * Evaluates a spherical-harmonic field model and returns the angle of its horizontal part from
 * north. Coefficients are first moved to the requested date, the geodetic position is converted to
 * geocentric, and Legendre functions with their derivatives are built by recurrence. The sums over
 * degree and order then give north, east and vertical components, which are turned back into the
 * geodetic frame before the angle is taken.
 */
#include "features/qibla/domain/magnetic_declination.h"

#include "features/qibla/domain/wmm2025.h"

#include <array>
#include <cmath>
#include <numbers>

namespace velu {

namespace {

constexpr int kDegree = 12;
constexpr double kReferenceRadiusKm = 6371.2;
// WGS84 in kilometres for the geodetic to geocentric step.
constexpr double kEquatorialRadiusKm = 6378.137;
constexpr double kEccentricitySquared = 0.0066943799901413165;
constexpr double kDegToRad = std::numbers::pi / 180.0;

using Table = std::array<std::array<double, kDegree + 1>, kDegree + 1>;

// Schmidt semi-normalisation factors that turn the Gauss-normalised Legendre
// functions below into the model's normalisation; computed once per process.
const Table& schmidt()
{
    static const Table s = [] {
        Table t{};
        t[0][0] = 1.0;
        for (int n = 1; n <= kDegree; ++n) {
            // A row starts from the row above at m = 0 and is then filled sideways: t[2][0] is 1 *
            // 3 / 2 = 1.5.
            t[n][0] = t[n - 1][0] * (2.0 * n - 1.0) / n;
            for (int m = 1; m <= n; ++m) {
                // Orders above zero carry a factor of 2 under the root; it enters once at m = 1
                // and later orders inherit it.
                const double k = (m == 1) ? 2.0 : 1.0;
                t[n][m] = t[n][m - 1] * std::sqrt((n - m + 1) * k / (n + m));
            }
        }
        return t;
    }();
    return s;
}

}  // namespace

double declinationDegAtHeight(double year, double latitude, double longitude, double heightKm)
{
    const Table& s = schmidt();
    Table g{};
    Table h{};
    const double dt = year - kWmm2025Epoch;
    for (const WmmRow& row : kWmm2025) {
        // Scaling the coefficients here lets the sums below use P and dP unscaled.
        g[row.n][row.m] = (row.g + row.gDot * dt) * s[row.n][row.m];
        h[row.n][row.m] = (row.h + row.hDot * dt) * s[row.n][row.m];
    }

    const double phi = latitude * kDegToRad;
    const double lambda = longitude * kDegToRad;
    const double sinPhi = std::sin(phi);
    const double n = kEquatorialRadiusKm / std::sqrt(1.0 - kEccentricitySquared * sinPhi * sinPhi);
    const double p = (n + heightKm) * std::cos(phi);
    const double z = (n * (1.0 - kEccentricitySquared) + heightKm) * sinPhi;
    const double r = std::sqrt(p * p + z * z);
    const double phiC = std::asin(z / r);  // geocentric latitude

    const double sc = std::sin(phiC);
    const double cc = std::cos(phiC);
    // dP is the derivative by colatitude, not latitude, which sets the signs of its terms: P[1][1]
    // is cc and dP[1][1] is sc.
    Table P{};
    Table dP{};
    P[0][0] = 1.0;
    for (int nn = 1; nn <= kDegree; ++nn) {
        for (int m = 0; m <= nn; ++m) {
            if (m == nn) {
                P[nn][nn] = cc * P[nn - 1][nn - 1];
                dP[nn][nn] = cc * dP[nn - 1][nn - 1] + sc * P[nn - 1][nn - 1];
            } else if (nn == 1) {
                P[1][0] = sc * P[0][0];
                dP[1][0] = sc * dP[0][0] - cc * P[0][0];
            } else {
                // For m == nn - 1 this k is 0, so the unfilled entry P[nn - 2][m] drops out.
                // Degree 1 has its own branch because row nn - 2 would not exist.
                const double k = double((nn - 1) * (nn - 1) - m * m) / double((2 * nn - 1) * (2 * nn - 3));
                P[nn][m] = sc * P[nn - 1][m] - k * P[nn - 2][m];
                dP[nn][m] = sc * dP[nn - 1][m] - cc * P[nn - 1][m] - k * dP[nn - 2][m];
            }
        }
    }

    const double q = kReferenceRadiusKm / r;
    double xPrime = 0;
    double yPrime = 0;
    double zPrime = 0;
    double an = q * q;
    for (int nn = 1; nn <= kDegree; ++nn) {
        an *= q;  // q^(n + 2)
        for (int m = 0; m <= nn; ++m) {
            const double cosM = std::cos(m * lambda);
            const double sinM = std::sin(m * lambda);
            const double gh = g[nn][m] * cosM + h[nn][m] * sinM;
            zPrime -= (nn + 1) * an * gh * P[nn][m];
            yPrime += m * an * (g[nn][m] * sinM - h[nn][m] * cosM) * P[nn][m];
            xPrime += an * gh * dP[nn][m];
        }
    }

    const double y = yPrime / cc;
    // The two frames differ by a turn about the east axis, so y is unchanged and zPrime matters
    // only here.
    const double x = xPrime * std::cos(phiC - phi) - zPrime * std::sin(phiC - phi);
    return std::atan2(y, x) / kDegToRad;
}

double declinationDeg(double year, double latitude, double longitude)
{
    return declinationDegAtHeight(year, latitude, longitude, 0.0);
}

double decimalYear(const QDateTime& instant)
{
    const int y = instant.date().year();
    const QDateTime start(QDate(y, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime end(QDate(y + 1, 1, 1), QTime(0, 0), Qt::UTC);
    // Microseconds, as the instants carry milliseconds the ratio is exact.
    const double elapsed = double(start.msecsTo(instant)) * 1000.0;
    // The real length of the year is used, so leap years fit: 2 July 2025 12:00 is 182.5 / 365, or
    // 2025.5.
    const double length = double(start.msecsTo(end)) * 1000.0;
    return y + elapsed / length;
}

}  // namespace velu
