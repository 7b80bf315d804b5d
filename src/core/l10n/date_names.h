#pragma once

#include "core/state/state.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace velu {

// Calendar words of the interface languages ("en", "ar", "ur"), from the
// locale data of the toolkit and, where it has none of the language's own,
// the message catalogue; numbers in the language's digits.

// The narrow name of a weekday 1 (Monday) .. 7 (Sunday): "M", "ن", "پیر"
// (Urdu's day names are short words with no narrower form in use).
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
// form: 12-hour with the day-period marker of `dayPeriods`, or 24-hour when
// `use24Hour`: "9:30 PM", "٩:٣٠ م", "۹:۳۰ بعد دوپہر".
QString timeOfDay(int minutes, const QString& language, bool use24Hour);
// The language's day-period markers for before and after noon ("AM", "PM";
// "قبل دوپہر", "بعد دوپہر").
QStringList dayPeriods(const QString& language);
// Whether the system's own time format is a 24-hour one.
bool systemUses24HourClock();
// The same, read once per scope; tests fix it with an override.
inline const Provider<bool> use24HourClockProvider{"use24HourClockProvider",
                                                   [](Ref&) { return systemUses24HourClock(); }};

}  // namespace velu
