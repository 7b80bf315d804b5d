#pragma once

#include "core/state/state.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace velu {

// Calendar texts of an interface language ("ar", "en", "ur") from the
// platform's locale data (ICU), with every digit in the language's digits.

// The medium date form: "Mar 7, 2025", "٠٧‏/٠٣‏/٢٠٢٥", "7 مارچ، ۲۰۲۵".
QString mediumDate(const QDate& date, const QString& language);
// The month and year a calendar page shows: "March 2025".
QString monthAndYear(const QDate& date, const QString& language);
// A time of day, `minutes` after midnight, in the language's time-of-day
// form: 12-hour with the day-period marker, or 24-hour when `use24Hour`.
QString timeOfDay(int minutes, const QString& language, bool use24Hour);
// The language's day-period markers for before and after noon ("AM", "PM").
QStringList dayPeriods(const QString& language);
// The stand-alone narrow weekday names, Sunday first (seven entries).
QStringList narrowWeekdayNames(const QString& language);
// Whether the system's own time format is a 24-hour one.
bool systemUses24HourClock();
// The same, read once per scope; tests fix it with an override.
inline const Provider<bool> use24HourClockProvider{"use24HourClockProvider",
                                                   [](Ref&) { return systemUses24HourClock(); }};

}  // namespace velu
