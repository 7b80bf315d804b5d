/*
 * Computes the sun's declination, right ascension and apparent sidereal time for one Julian day.
 * The constructor turns the day into centuries, feeds that into the Astronomical functions, then
 * rotates the apparent longitude by the obliquity. It sets all the fields, with nothing left to
 * fill in later.
 */
#include "features/prayer_times/astronomy/internal/solar_coordinates.h"

#include "features/prayer_times/astronomy/internal/astronomical.h"
#include "features/prayer_times/astronomy/internal/calendrical_helper.h"
#include "features/prayer_times/astronomy/internal/double_util.h"

#include <cmath>

namespace velu::astronomy {

namespace {
constexpr double kRad = 0.017453292519943295;
constexpr double kDeg = 57.29577951308232;
}  // namespace

SolarCoordinates::SolarCoordinates(double julianDay)
{
    using namespace Astronomical;
    const double T = CalendricalHelper::julianCentury(julianDay);
    const double L0 = meanSolarLongitude(T);
    const double Lp = meanLunarLongitude(T);
    const double omega = ascendingLunarNodeLongitude(T);
    // Converted once here because the std functions below need radians; the Astronomical helpers
    // take and return degrees.
    const double lambda = apparentSolarLongitude(T, L0) * kRad;
    const double theta0 = meanSiderealTime(T);
    const double dPsi = nutationInLongitude(L0, Lp, omega);
    const double dEpsilon = nutationInObliquity(L0, Lp, omega);
    const double epsilon0 = meanObliquityOfTheEcliptic(T);
    const double epsilonApparent = apparentObliquityOfTheEcliptic(T, epsilon0) * kRad;

    declination = std::asin(std::sin(epsilonApparent) * std::sin(lambda)) * kDeg;
    // atan2 keeps the quadrant; a longitude of 270 gives -90, unwound to 270.
    rightAscension =
        DoubleUtil::unwindAngle(std::atan2(std::cos(epsilonApparent) * std::sin(lambda), std::cos(lambda)) * kDeg);
    // The nutation correction uses the true obliquity epsilon0 + dEpsilon, not the
    // apparent one above.
    apparentSiderealTime = theta0 + (dPsi * 3600 * std::cos((epsilon0 + dEpsilon) * kRad)) / 3600;
}

}  // namespace velu::astronomy
