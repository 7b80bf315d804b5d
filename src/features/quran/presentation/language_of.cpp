#include "features/quran/presentation/language_of.h"

namespace velu {

QString surahName(const QWidget* widget, const Surah& surah)
{
    return languageOf(widget) == QLatin1String("en") ? surah.nameTranslit : surah.nameArabic;
}

}  // namespace velu
