/*
 * Words a surah's name and description in the language of the widget that shows them.
 */
#include "features/quran/application/language_of.h"

#include "l10n/gen/app_localizations.h"

namespace velu {

QString surahName(const QWidget* widget, const Surah& surah)
{
    return languageOf(widget) == QLatin1String("en") ? surah.nameTranslit : surah.nameArabic;
}

QString surahMeta(const QWidget* widget, const Surah& surah)
{
    const AppLocalizations& l10n = AppLocalizations::of(widget);
    const QString word = surah.revelation == Revelation::medinan ? l10n.readingMedinan() : l10n.readingMeccan();
    // The count goes in twice: as a number to pick the plural form, and as localized digits to
    // display.
    return l10n.readingSurahMeta(word, l10n.readingAyahCount(surah.ayahCount, digitsOf(widget, surah.ayahCount)));
}

}  // namespace velu
