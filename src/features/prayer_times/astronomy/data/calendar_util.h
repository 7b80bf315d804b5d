#pragma once

#include <QDateTime>

namespace velu::astronomy {

struct DateComponents;

namespace CalendarUtil {

// Divisible by 4 and either not by 100 or by 400.
bool isLeapYear(int year);

// 0h UTC of the date; days or months beyond their range roll over.
QDateTime resolveTime(int year, int month, int day);
QDateTime resolveTimeByDateComponents(const DateComponents& components);

// The nearest whole minute: 30 seconds or more round up. Milliseconds are dropped first.
QDateTime roundedMinute(const QDateTime& date);

}  // namespace CalendarUtil
}  // namespace velu::astronomy
