/*
 * Picks the language, digits and surah wording for a given place in the widget tree. Everything is
 * asked through the widget, so a subtree with its own locale gets its own answers, and nothing is
 * stored between calls.
 */
#include "features/quran/presentation/language_of.h"

#include "core/text/digits.h"
#include "l10n/gen/app_localizations.h"

#include <QLocale>
#include <QWidget>

namespace velu {

QString languageOf(const QWidget* widget)
{
    const QString code = QLocale::languageToCode(widget->locale().language());
    // Old ISO 639 codes some systems still report.
    if (code == QLatin1String("iw")) {
        return QStringLiteral("he");
    }
    if (code == QLatin1String("in")) {
        return QStringLiteral("id");
    }
    return code;
}

QString digitsOf(const QWidget* widget, std::int64_t n)
{
    return localizedDigits(n, languageOf(widget));
}

QString surahName(const QWidget* widget, const Surah& surah)
{
    // Only English gets the transliteration; Urdu, for example, gets the Arabic name.
    return languageOf(widget) == QLatin1String("en") ? surah.nameTranslit : surah.nameArabic;
}

QString surahMeta(const QWidget* widget, const Surah& surah)
{
    const AppLocalizations& l10n = AppLocalizations::of(widget);
    const QString word = surah.revelation == Revelation::medinan ? l10n.readingMedinan() : l10n.readingMeccan();
    // The count goes in twice: as a number, to choose the plural form, and as text in the
    // interface's digits, to be shown.
    return l10n.readingSurahMeta(word, l10n.readingAyahCount(surah.ayahCount, digitsOf(widget, surah.ayahCount)));
}

}  // namespace velu
