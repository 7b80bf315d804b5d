#pragma once

#include "core/ui/l10n/language_of.h"
#include "features/quran/domain/surah.h"

#include <QString>

class QWidget;

namespace velu {

// The transliterated name in English, else the Arabic name.
QString surahName(const QWidget* widget, const Surah& surah);

// "Meccan, 7 ayat" / "مكية، ٧ آيات" / "مکی، ۷ آیات": the revelation word and
// the verse count under the interface language's plural rules.
QString surahMeta(const QWidget* widget, const Surah& surah);

}  // namespace velu
