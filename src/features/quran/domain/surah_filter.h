#pragma once

#include "features/quran/domain/surah.h"

#include <QString>

namespace velu {

// Whether `surah` answers the filter text of the surah index and the plan
// editor's surah picker: a whole number (any of the three digit sets) picks
// that surah alone; otherwise the text is looked for inside the Latin names
// (case, blanks, hyphens and apostrophes ignored), then inside the Arabic name
// (marks, tatweel and blanks ignored, alef forms folded). A blank text
// matches every surah.
bool surahMatches(const Surah& surah, const QString& query);

// The folded forms surahMatches compares.
QString surahLatinKey(const QString& text);
QString surahArabicKey(const QString& text);

}  // namespace velu
