/*
 * Turns instants, countdowns, dates and failure causes into text for the prayer screens. A
 * function that takes a widget looks up its catalogue and language and hands them to the matching
 * "In" function, which callers already holding both can use directly. Only formatFullDate has no
 * such pair and does its own lookup.
 */
#include "features/prayer_times/presentation/prayer_formats.h"

#include "core/l10n/locale_controller.h"
#include "core/text/digits.h"
#include "core/ui/l10n/language_of.h"
#include "features/prayer_times/application/prayer_time_format.h"
#include "features/prayer_times/domain/hijri.h"
#include "l10n/gen/app_localizations.h"

#include <QWidget>

#include <algorithm>

namespace velu {

QString formatPrayerTime(const QWidget* widget, const QDateTime& instant, const QString& zoneId)
{
    return formatPrayerTimeIn(AppLocalizations::of(widget), languageOf(widget), instant, zoneId);
}

QString placeName(const QWidget* widget, const Place& place)
{
    return placeNameIn(languageOf(widget), place);
}

QString formatCountdownIn(const AppLocalizations& l10n, const QString& language, const QDateTime& now,
                          const QDateTime& at)
{
    // Truncated toward zero, as a whole-minute difference of milliseconds.
    const qint64 minutes = std::clamp<qint64>(now.msecsTo(at) / 60000, 0, 1440);
    // With 127 minutes this is 7 and the hours below are 127 / 60 = 2. An instant already past is
    // clamped to 0 and takes the short form; 1440 becomes 24 hours and 0 minutes.
    const QString mm = localizedDigits(minutes % 60, language);
    if (minutes < 60) {
        return l10n.prayerCountdownShort(mm);
    }
    return l10n.prayerCountdownLong(localizedDigits(minutes / 60, language), mm);
}

QString formatCountdown(const QWidget* widget, const QDateTime& now, const QDateTime& at)
{
    return formatCountdownIn(AppLocalizations::of(widget), languageOf(widget), now, at);
}

namespace {

QString hijriMonthName(const AppLocalizations& l10n, int month)
{
    switch (month) {
    case 1:
        return l10n.hijriMonth1();
    case 2:
        return l10n.hijriMonth2();
    case 3:
        return l10n.hijriMonth3();
    case 4:
        return l10n.hijriMonth4();
    case 5:
        return l10n.hijriMonth5();
    case 6:
        return l10n.hijriMonth6();
    case 7:
        return l10n.hijriMonth7();
    case 8:
        return l10n.hijriMonth8();
    case 9:
        return l10n.hijriMonth9();
    case 10:
        return l10n.hijriMonth10();
    case 11:
        return l10n.hijriMonth11();
    // Takes 12 and also a number outside 1 to 12, so the month has to be valid on entry.
    default:
        return l10n.hijriMonth12();
    }
}

}  // namespace

QString formatHijriIn(const AppLocalizations& l10n, const QString& language, const QDate& date)
{
    const std::optional<HijriDate> hijri = hijriFor(date);
    // The empty result lets a caller drop the Hijri part together with its separator, as the
    // page's date line does.
    if (!hijri) {
        return {};
    }
    // No space is put between year and era: the catalogue's era text has to bring its own.
    return localizedDigits(hijri->day, language) + u' ' + hijriMonthName(l10n, hijri->month) + u' '
           + localizedDigits(hijri->year, language) + l10n.hijriEra();
}

QString formatHijri(const QWidget* widget, const QDateTime& date)
{
    // Takes the day in the zone the QDateTime carries, so convert to the place's zone before the
    // call.
    return formatHijriIn(AppLocalizations::of(widget), languageOf(widget), date.date());
}

QString formatFullDate(const QWidget* widget, const QDate& date)
{
    // Qt's Urdu format writes ASCII digits; every number shown takes the interface digits.
    const QString language = interfaceLanguageOf(widget);
    return localizeAsciiDigits(qlocaleOf(language).toString(date, QLocale::LongFormat), language);
}

QString noTimesToday(const AppLocalizations& l10n, NoTimesCause cause)
{
    switch (cause) {
    case NoTimesCause::maghribAngle:
        return l10n.prayerNoTimesTodayMaghrib();
    case NoTimesCause::asr:
        return l10n.prayerNoTimesTodayAsr();
    // Leaves the switch for the general sentence, which needs no cause named.
    case NoTimesCause::sun:
        break;
    }
    return l10n.prayerNoTimesToday();
}

QString nextUnknownLine(const AppLocalizations& l10n, NoTimesCause cause)
{
    switch (cause) {
    case NoTimesCause::maghribAngle:
        return l10n.prayerNextUnknownMaghrib();
    case NoTimesCause::asr:
        return l10n.prayerNextUnknownAsr();
    case NoTimesCause::sun:
        break;
    }
    return l10n.prayerNextUnknownLine();
}

}  // namespace velu
