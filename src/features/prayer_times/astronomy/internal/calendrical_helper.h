#pragma once

#include <QDateTime>

namespace velu::astronomy::CalendricalHelper {

// Julian day (Meeus, chapter 7) of a Gregorian date and fractional hours UT.
double julianDay(int year, int month, int day, double hours = 0);

// Julian day of the date-time's UTC year, month, day and time.
double julianDayByDate(const QDateTime& date);

// Julian centuries since J2000.0.
double julianCentury(double julianDay);

}  // namespace velu::astronomy::CalendricalHelper
