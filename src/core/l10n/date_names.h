#pragma once

#include <QDate>
#include <QString>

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

}  // namespace velu
