#pragma once

#include "features/prayer_times/astronomy/coordinates.h"

#include <QDateTime>

namespace velu::astronomy::Astronomical {

// Low-accuracy solar formulas of Meeus' Astronomical Algorithms. T is in Julian
// centuries since J2000.0; angles are degrees.
double meanSolarLongitude(double T);
double meanLunarLongitude(double T);
double ascendingLunarNodeLongitude(double T);
double meanSolarAnomaly(double T);
double solarEquationOfTheCenter(double T, double M);
double apparentSolarLongitude(double T, double L0);
double meanObliquityOfTheEcliptic(double T);
double apparentObliquityOfTheEcliptic(double T, double epsilon0);
double meanSiderealTime(double T);
double nutationInLongitude(double L0, double Lp, double omega);
double nutationInObliquity(double L0, double Lp, double omega);
double altitudeOfCelestialBody(double phi, double delta, double H);

// Fraction of the day (in [0, 1)) of the approximate transit.
double approximateTransit(double longitude, double siderealTime, double rightAscension);

// Fractional hours UT of the transit.
double correctedTransit(double m0, double longitude, double siderealTime, double rightAscension,
                        double previousRightAscension, double nextRightAscension);

// Fractional hours UT at which the sun's altitude is h0 before or after the transit;
// NaN when it never reaches h0.
double correctedHourAngle(double m0, double h0, const Coordinates& coordinates, bool afterTransit, double siderealTime,
                          double rightAscension, double previousRightAscension, double nextRightAscension,
                          double declination, double previousDeclination, double nextDeclination);

// The sines and cosines of the observer's latitude and of the day's declination,
// which every hour angle of one day shares.
struct HourAngleTrig {
    double sinLatitude;
    double cosLatitude;
    double sinDeclination;
    double cosDeclination;
};
HourAngleTrig hourAngleTrig(double latitude, double declination);

// The same, with the shared sines and cosines computed once for the day.
double correctedHourAngle(double m0, double h0, const Coordinates& coordinates, bool afterTransit, double siderealTime,
                          double rightAscension, double previousRightAscension, double nextRightAscension,
                          double declination, double previousDeclination, double nextDeclination,
                          const HourAngleTrig& trig);

// Three-point interpolation of y2 between y1 (previous) and y3 (next) at fraction n.
double interpolate(double y2, double y1, double y3, double n);
double interpolateAngles(double y2, double y1, double y3, double n);

// Days since the winter solstice of the hemisphere, for the seasonal twilight.
int daysSinceSolstice(int dayOfYear, int year, double latitude);

// Seasonal fajr and isha bounds (Moonsighting Committee), from sunrise and sunset.
QDateTime seasonAdjustedMorningTwilight(double latitude, int dayOfYear, int year, const QDateTime& sunrise);
QDateTime seasonAdjustedEveningTwilight(double latitude, int dayOfYear, int year, const QDateTime& sunset);

}  // namespace velu::astronomy::Astronomical
