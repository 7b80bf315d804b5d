#pragma once

#include "core/l10n/language_of.h"
#include "features/quran/domain/surah.h"

#include <QString>

class QWidget;

namespace velu {

// The transliterated name in English, else the Arabic name.
QString surahName(const QWidget* widget, const Surah& surah);

}  // namespace velu
