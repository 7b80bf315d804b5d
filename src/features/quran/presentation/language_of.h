#pragma once

#include "features/quran/domain/surah.h"

#include <QString>

class QWidget;

namespace velu {

// The language code of the locale at that point of the widget tree, with
// deprecated codes replaced: one of "ar", "en", "ur" here.
QString languageOf(const QWidget* widget);

// n in the digits of the interface language at that point.
QString digitsOf(const QWidget* widget, std::int64_t n);

// The transliterated name in English, else the Arabic name.
QString surahName(const QWidget* widget, const Surah& surah);

// "Meccan, 7 ayat" / "مكية، ٧ آيات" / "مکی، ۷ آیات": the revelation word and
// the verse count under the interface language's plural rules.
QString surahMeta(const QWidget* widget, const Surah& surah);

}  // namespace velu
