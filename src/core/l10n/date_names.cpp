#include "core/l10n/date_names.h"

#include "core/text/digits.h"

#include <QLocale>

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

}  // namespace

QString narrowWeekdayName(int weekday, const QString& language)
{
    return localeOf(language).standaloneDayName(((weekday - 1) % 7 + 7) % 7 + 1, QLocale::NarrowFormat);
}

QString mediumDate(const QDate& date, const QString& language)
{
    const QLocale locale = localeOf(language);
    const QString weekday = locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
    const QString month = locale.monthName(date.month(), QLocale::ShortFormat);
    const QString day = localizedDigits(date.day(), language);
    if (language == u"ar" || language == u"ur")
        return weekday + QStringLiteral("، ") + day + u' ' + month;
    return weekday + QStringLiteral(", ") + month + u' ' + day;
}

QString monthAndYear(int year, int month, const QString& language)
{
    return localeOf(language).standaloneMonthName(month, QLocale::LongFormat) + u' ' + localizedDigits(year, language);
}

}  // namespace velu
