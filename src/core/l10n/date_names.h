#pragma once

#include "core/state/state.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace velu {

// Calendar words of the interface languages ("en", "ar", "ur"), from the
// locale data of the toolkit; numbers in the language's digits.

// The narrow name of a weekday 1 (Monday) .. 7 (Sunday): "M", "ن".
QString narrowWeekdayName(int weekday, const QString& language);
// The abbreviated weekday, month and day, without the year: "Sat, Mar 1",
// "السبت، ١ مارس", "ہفتہ، ۱ مارچ".
QString mediumDate(const QDate& date, const QString& language);
// The month's full name and the year: "March 2025", "مارس ٢٠٢٥".
QString monthAndYear(int year, int month, const QString& language);

// From the platform's locale data (ICU), Gregorian, digits as above:
// The medium date form with the year: "Mar 7, 2025", "٠٧‏/٠٣‏/٢٠٢٥", "7 مارچ، ۲۰۲۵".
QString mediumDateWithYear(const QDate& date, const QString& language);
// A time of day, `minutes` after midnight, in the language's time-of-day
// form: 12-hour with the day-period marker, or 24-hour when `use24Hour`.
QString timeOfDay(int minutes, const QString& language, bool use24Hour);
// The language's day-period markers for before and after noon ("AM", "PM").
QStringList dayPeriods(const QString& language);
// Whether the system's own time format is a 24-hour one.
bool systemUses24HourClock();
// The same, read once per scope; tests fix it with an override.
inline const Provider<bool> use24HourClockProvider{"use24HourClockProvider",
                                                   [](Ref&) { return systemUses24HourClock(); }};

}  // namespace velu
