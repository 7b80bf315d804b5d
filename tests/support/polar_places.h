#pragma once

#include "features/prayer_times/domain/place.h"

#include <QDate>
#include <QDateTime>

namespace velu::test {

// Places where some days have no sunrise or sunset, and one whose zone the
// database lacks.
extern const Place kTromso;
extern const Place kMurmansk;
extern const Place kNowhere;
// Below the Arctic Circle: the sun sets every summer night there, but too
// briefly to sink 4.5° (the Tehran method's Maghrib angle).
extern const Place kOulu;

// The last day at the place with times before one without, from `from` on.
QDate lastDayWithTimes(const Place& place, QDate from);
// A minute after isha on the last day before the polar night: today computes, tomorrow does not.
QDateTime eveningBeforePolarNight(const Place& place);
// Before dhuhr on the last day before the midnight sun (17 May in Tromsø).
QDateTime morningBeforeMidnightSun(const Place& place);

}  // namespace velu::test
