/*
 * Computes the sun's position terms, the moments it crosses the meridian or a given altitude, and
 * seasonal twilight limits. approximateTransit turns right ascension and sidereal time into a day
 * fraction m0, which correctedTransit and correctedHourAngle refine with positions interpolated
 * from the previous, current and next day. The functions hold no state, so the order of calls
 * matters only through the values passed on. Hour results are not wrapped into one day, so they
 * may fall below 0 or reach 24 and more.
 */
#include "features/prayer_times/astronomy/internal/astronomical.h"

#include "features/prayer_times/astronomy/data/calendar_util.h"
#include "features/prayer_times/astronomy/internal/double_util.h"

#include <cmath>

namespace velu::astronomy::Astronomical {

namespace {

constexpr double kRad = 0.017453292519943295;
constexpr double kDeg = 57.29577951308232;

double sinD(double deg)
{
    return std::sin(deg * kRad);
}
double cosD(double deg)
{
    return std::cos(deg * kRad);
}

using DoubleUtil::unwindAngle;

// Minutes of twilight between the four anchors of the year, linear in between.
double seasonal(double a, double b, double c, double d, int n)
{
    // Each inner anchor opens the later segment with offset zero, so the curve has no jump. With b
    // = 94.44, c = 107.74 and n = 100 the result is 94.44 + 13.30 / 46 * 9, about 97.04 minutes.
    if (n < 91)
        return a + (b - a) / 91.0 * n;
    if (n < 137)
        return b + (c - b) / 46.0 * (n - 91);
    if (n < 183)
        return c + (d - c) / 46.0 * (n - 137);
    if (n < 229)
        return d + (c - d) / 46.0 * (n - 183);
    if (n < 275)
        return c + (b - c) / 46.0 * (n - 229);
    return b + (a - b) / 91.0 * (n - 275);
}

}  // namespace

double meanSolarLongitude(double T)
{
    return unwindAngle(280.4664567 + 36000.76983 * T + 0.0003032 * T * T);
}

double meanLunarLongitude(double T)
{
    return unwindAngle(218.3165 + 481267.8813 * T);
}

double ascendingLunarNodeLongitude(double T)
{
    return unwindAngle(125.04452 - 1934.136261 * T + 0.0020708 * T * T + T * T * T / 450000);
}

double meanSolarAnomaly(double T)
{
    return unwindAngle(357.52911 + 35999.05029 * T - 0.0001537 * T * T);
}

double solarEquationOfTheCenter(double T, double M)
{
    return (1.914602 - 0.004817 * T - 0.000014 * T * T) * sinD(M) + (0.019993 - 0.000101 * T) * sinD(2 * M)
           + 0.000289 * sinD(3 * M);
}

double apparentSolarLongitude(double T, double L0)
{
    const double longitude = L0 + solarEquationOfTheCenter(T, meanSolarAnomaly(T));
    // Left unwrapped because it only enters a sine; apparentObliquityOfTheEcliptic uses the same
    // short expression, so change the two together.
    const double omega = 125.04 - 1934.136 * T;
    return unwindAngle(longitude - 0.00569 - 0.00478 * sinD(omega));
}

double meanObliquityOfTheEcliptic(double T)
{
    return 23.439291 - 0.013004167 * T - 0.0000001639 * T * T + 0.0000005036 * T * T * T;
}

double apparentObliquityOfTheEcliptic(double T, double epsilon0)
{
    const double omega = 125.04 - 1934.136 * T;
    return epsilon0 + 0.00256 * cosD(omega);
}

double meanSiderealTime(double T)
{
    // Undoes julianCentury, because the fast-growing linear term is counted in days while the
    // small ones use centuries.
    const double jd = T * 36525 + 2451545.0;
    const double theta = 280.46061837 + 360.98564736629 * (jd - 2451545) + 0.000387933 * T * T - T * T * T / 38710000;
    return unwindAngle(theta);
}

double nutationInLongitude(double L0, double Lp, double omega)
{
    return -(17.2 / 3600) * sinD(omega) - (1.32 / 3600) * sinD(2 * L0) - (0.23 / 3600) * sinD(2 * Lp)
           + (0.21 / 3600) * sinD(2 * omega);
}

double nutationInObliquity(double L0, double Lp, double omega)
{
    return (9.2 / 3600) * cosD(omega) + (0.57 / 3600) * cosD(2 * L0) + (0.10 / 3600) * cosD(2 * Lp)
           - (0.09 / 3600) * cosD(2 * omega);
}

double altitudeOfCelestialBody(double phi, double delta, double H)
{
    return std::asin(sinD(phi) * sinD(delta) + cosD(phi) * cosD(delta) * cosD(H)) * kDeg;
}

double approximateTransit(double longitude, double siderealTime, double rightAscension)
{
    const double lw = -longitude;
    // Longitude is positive to the east. Right ascension 10, longitude 30 and sidereal time 100
    // give -120 / 360, and taking off the floor of -1 leaves about 0.667.
    const double m0 = (rightAscension + lw - siderealTime) / 360;
    return m0 - std::floor(m0);
}

double correctedTransit(double m0, double longitude, double siderealTime, double rightAscension,
                        double previousRightAscension, double nextRightAscension)
{
    const double lw = -longitude;
    const double theta = unwindAngle(siderealTime + 360.985647 * m0);
    const double alpha = unwindAngle(interpolateAngles(rightAscension, previousRightAscension, nextRightAscension, m0));
    // The nearest turn keeps the correction within half a day; 359 instead of -1 would move the
    // transit by almost a day. H = 1.8 makes it 0.12 hours earlier.
    const double H = DoubleUtil::closestAngle(theta - lw - alpha);
    return (m0 - H / 360) * 24;
}

HourAngleTrig hourAngleTrig(double latitude, double declination)
{
    return {sinD(latitude), cosD(latitude), sinD(declination), cosD(declination)};
}

double correctedHourAngle(double m0, double h0, const Coordinates& coordinates, bool afterTransit, double siderealTime,
                          double rightAscension, double previousRightAscension, double nextRightAscension,
                          double declination, double previousDeclination, double nextDeclination)
{
    return correctedHourAngle(m0, h0, coordinates, afterTransit, siderealTime, rightAscension, previousRightAscension,
                              nextRightAscension, declination, previousDeclination, nextDeclination,
                              hourAngleTrig(coordinates.latitude, declination));
}

double correctedHourAngle(double m0, double h0, const Coordinates& coordinates, bool afterTransit, double siderealTime,
                          double rightAscension, double previousRightAscension, double nextRightAscension,
                          double declination, double previousDeclination, double nextDeclination,
                          const HourAngleTrig& trig)
{
    const double lw = -coordinates.longitude;
    // Each sine and cosine once: this runs for every prayer of every day shown.
    const double cosArg =
        (sinD(h0) - trig.sinLatitude * trig.sinDeclination) / (trig.cosLatitude * trig.cosDeclination);
    // The negated test also catches NaN. At latitude 60, declination 23 and h0 = -18 the quotient
    // is about -1.41: the sun never gets that low, so no time exists.
    if (!(cosArg >= -1.0 && cosArg <= 1.0))
        return std::nan("");
    const double H0 = std::acos(cosArg) * kDeg;
    const double m = afterTransit ? m0 + H0 / 360 : m0 - H0 / 360;
    const double theta = unwindAngle(siderealTime + 360.985647 * m);
    const double alpha = unwindAngle(interpolateAngles(rightAscension, previousRightAscension, nextRightAscension, m));
    const double delta = interpolate(declination, previousDeclination, nextDeclination, m);
    const double H = theta - lw - alpha;
    const double cosDelta = cosD(delta);
    // altitudeOfCelestialBody(phi, delta, H), term for term.
    const double h = std::asin(trig.sinLatitude * sinD(delta) + trig.cosLatitude * cosDelta * cosD(H)) * kDeg;
    // One correction step, not repeated, turns the altitude error into a day fraction. Near the
    // transit sin H approaches zero and the step can grow very large, so callers working there
    // must check the result, as SolarTime::afternoon does.
    const double dm = (h - h0) / (360 * cosDelta * trig.cosLatitude * sinD(H));
    return (m + dm) * 24;
}

double interpolate(double y2, double y1, double y3, double n)
{
    const double a = y2 - y1;
    const double b = y3 - y2;
    const double c = b - a;
    // n = 0 gives y2 and n = 1 gives y3. For 10, 12, 15 in time order and n = 0.5 it is 12 + 0.25
    // * 5.5 = 13.375.
    return y2 + (n / 2) * (a + b + n * c);
}

double interpolateAngles(double y2, double y1, double y3, double n)
{
    // Unwinding the step carries it across the 360 to 0 jump: 0 - 359 becomes 1. The angle must
    // grow from day to day, as a small backward step would become nearly a full turn. The result
    // can exceed 360, so callers unwind it.
    const double a = unwindAngle(y2 - y1);
    const double b = unwindAngle(y3 - y2);
    const double c = b - a;
    return y2 + (n / 2) * (a + b + n * c);
}

int daysSinceSolstice(int dayOfYear, int year, double latitude)
{
    const bool leap = CalendarUtil::isLeapYear(year);
    const int daysInYear = leap ? 366 : 365;
    // The equator counts as north. In a common year day 355 gives 365, which wraps to 0; in a leap
    // year day 356 does.
    if (latitude >= 0) {
        int n = dayOfYear + 10;
        if (n >= daysInYear)
            n -= daysInYear;
        return n;
    }
    int n = dayOfYear - (leap ? 173 : 172);
    if (n < 0)
        n += daysInYear;
    return n;
}

QDateTime seasonAdjustedMorningTwilight(double latitude, int dayOfYear, int year, const QDateTime& sunrise)
{
    // Only the distance from the equator scales the minutes; the hemisphere acts through
    // daysSinceSolstice. At latitude 55 and n = 0 the lead is 103.65 minutes, or 6219 seconds.
    const double phi = std::abs(latitude);
    const double a = 75 + 28.65 / 55.0 * phi;
    const double b = 75 + 19.44 / 55.0 * phi;
    const double c = 75 + 32.74 / 55.0 * phi;
    const double d = 75 + 48.10 / 55.0 * phi;
    const double minutes = seasonal(a, b, c, d, daysSinceSolstice(dayOfYear, year, latitude));
    return sunrise.addSecs(-static_cast<qint64>(DoubleUtil::roundHalfAwayFromZero(minutes * 60)));
}

QDateTime seasonAdjustedEveningTwilight(double latitude, int dayOfYear, int year, const QDateTime& sunset)
{
    const double phi = std::abs(latitude);
    const double a = 75 + 25.60 / 55.0 * phi;
    const double b = 75 + 2.05 / 55.0 * phi;
    // The only anchor that shrinks with latitude: 65.79 minutes at 55 degrees.
    const double c = 75 - 9.21 / 55.0 * phi;
    const double d = 75 + 6.14 / 55.0 * phi;
    const double minutes = seasonal(a, b, c, d, daysSinceSolstice(dayOfYear, year, latitude));
    return sunset.addSecs(static_cast<qint64>(DoubleUtil::roundHalfAwayFromZero(minutes * 60)));
}

}  // namespace velu::astronomy::Astronomical
