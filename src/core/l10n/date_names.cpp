/*
 * Builds the calendar and clock texts of an interface language from three sources: Qt's locale
 * data, ICU's patterns and the message catalogue. Weekday and month names with a fixed layout go
 * through QLocale, while the dated form with a year and the time of day go through ICU, pinned to
 * the Gregorian calendar and GMT. The catalogue supplies the narrow weekdays and the day-period
 * markers, which also replace ICU's own markers in formatted times. Numbers pass through the digit
 * helpers on the way out, and a language other than "ar" or "ur" is treated as English.
 */
#include "core/l10n/date_names.h"

#include "core/text/digits.h"
#include "l10n/gen/app_localizations.h"

#include <QLocale>
#include <QTimeZone>

#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace velu {

namespace {

QLocale localeOf(const QString& language)
{
    if (language == u"ar")
        return QLocale(QLocale::Arabic);
    if (language == u"ur")
        return QLocale(QLocale::Urdu, QLocale::Pakistan);
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// Both libraries hold UTF-16, so the buffer is reinterpreted and its characters copied; the length
// is passed because the ICU buffer need not end in a null.
QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::UnicodeString toIcu(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

// The catalogue holds the calendar words the locale data lacks: for Urdu it
// gives the Latin narrow weekdays ("M T W…") and "AM"/"PM".
const AppLocalizations& wordsOf(const QString& language)
{
    return lookupAppLocalizations(language == u"ar" || language == u"ur" ? language : QStringLiteral("en"));
}

// The calendar travels as a keyword of the locale identifier: "ar" becomes
// "ar@calendar=gregorian".
icu::Locale icuLocale(const QString& language)
{
    // The Gregorian calendar whatever the locale's default.
    return icu::Locale((language.toStdString() + "@calendar=gregorian").c_str());
}

// Formats noon UTC of `date` (or midnight plus `minutes`) with the locale's
// best pattern for `skeleton`; in GMT, so no zone moves the day.
QString formatSkeleton(const QDate& date, int minutes, const char* skeleton, const QString& language)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icuLocale(language);
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return {};
    // ICU calls return at once when the status already holds a failure, so the one check after the
    // formatter covers this call and the constructor too.
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status))
        return {};
    // The symbols are a heap copy of the formatter's own, since adoptDateFormatSymbols takes
    // ownership and deletes them later; they must not be deleted here.
    auto* symbols = new icu::DateFormatSymbols(*format.getDateFormatSymbols());
    const QStringList periods = dayPeriods(language);
    const icu::UnicodeString marks[] = {toIcu(periods.at(0)), toIcu(periods.at(1))};
    symbols->setAmPmStrings(marks, 2);
    format.adoptDateFormatSymbols(symbols);
    format.setTimeZone(*icu::TimeZone::getGMT());
    const QDateTime at(date, QTime(0, 0), QTimeZone::utc());
    icu::UnicodeString out;
    // ICU counts milliseconds since the epoch, so minutes are scaled by 60000 and added to
    // midnight: 1290 adds 77400000 ms, which reads as 21:30. A value of 1440 would read as
    // midnight again.
    format.format(UDate(double(at.toMSecsSinceEpoch()) + minutes * 60000.0), out);
    return localizeAsciiDigits(fromIcu(out), language);
}

}  // namespace

QString narrowWeekdayName(int weekday, const QString& language)
{
    const AppLocalizations& words = wordsOf(language);
    // Wraps any number into 1..7, with the extra + 7 because % keeps the sign of a negative
    // operand: 0 gives (-1 + 7) % 7 + 1 = 7, Sunday, and 8 gives 1, Monday.
    switch (((weekday - 1) % 7 + 7) % 7 + 1) {
    case 1:
        return words.narrowMonday();
    case 2:
        return words.narrowTuesday();
    case 3:
        return words.narrowWednesday();
    case 4:
        return words.narrowThursday();
    case 5:
        return words.narrowFriday();
    case 6:
        return words.narrowSaturday();
    default:
        return words.narrowSunday();
    }
}

QString mediumDate(const QDate& date, const QString& language)
{
    const QLocale locale = localeOf(language);
    const QString weekday = locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
    const QString month = locale.monthName(date.month(), QLocale::ShortFormat);
    const QString day = localizedDigits(date.day(), language);
    // The two right-to-left languages put the day before the month and use the Arabic comma;
    // English puts the month first.
    if (language == u"ar" || language == u"ur")
        return weekday + QStringLiteral("، ") + day + u' ' + month;
    return weekday + QStringLiteral(", ") + month + u' ' + day;
}

QString monthAndYear(int year, int month, const QString& language)
{
    // The stand-alone form is the one for a month named without a day, which some languages
    // inflect differently from the month inside a date.
    return localeOf(language).standaloneMonthName(month, QLocale::LongFormat) + u' ' + localizedDigits(year, language);
}

QString mediumDateWithYear(const QDate& date, const QString& language)
{
    const icu::Locale locale = icuLocale(language);
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, locale));
    // Without an ICU formatter the text falls back to the ISO form, such as 2025-03-07, still in
    // the language's digits.
    if (!format)
        return localizeAsciiDigits(date.toString(Qt::ISODate), language);
    format->setTimeZone(*icu::TimeZone::getGMT());
    // The instant and the formatter's zone are both GMT, so the machine's own zone cannot shift
    // the date to a neighbouring day.
    const QDateTime noon(date, QTime(12, 0), QTimeZone::utc());
    icu::UnicodeString out;
    format->format(UDate(double(noon.toMSecsSinceEpoch())), out);
    return localizeAsciiDigits(fromIcu(out), language);
}

QString timeOfDay(int minutes, const QString& language, bool use24Hour)
{
    // The skeleton asks for hour and minute only, so the date is a mere carrier and never shows;
    // "H" selects the 24-hour clock and "h" the 12-hour one with its marker.
    return formatSkeleton(QDate(2000, 1, 1), minutes, use24Hour ? "Hm" : "hm", language);
}

QStringList dayPeriods(const QString& language)
{
    const AppLocalizations& words = wordsOf(language);
    return {words.dayPeriodAm(), words.dayPeriodPm()};
}

bool systemUses24HourClock()
{
    // Qt's "h" is a 24-hour hour unless the format carries a day period.
    const QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    // A format such as "h:mm AP" holds an "a" in either case and gives false; "HH:mm" gives true.
    return !format.contains(QLatin1Char('a'), Qt::CaseInsensitive);
}

}  // namespace velu
