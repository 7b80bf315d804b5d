#pragma once

#include "features/quran/domain/surah.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velu {

// Whether `surah` answers the filter text of the surah index and the plan
// editor's surah picker: a whole number (any of the three digit sets) picks
// that surah alone; otherwise the text is looked for inside the Latin names
// (case, blanks, hyphens and apostrophes ignored), then inside the Arabic name
// (blanks ignored, folded by searchForm). A blank text
// matches every surah.
bool surahMatches(const Surah& surah, const QString& query);

// The folded forms surahMatches compares.
QString surahLatinKey(const QString& text);
QString surahArabicKey(const QString& text);

// A surah's folded names, made once per surah list.
struct SurahKeys {
    int number = 0;
    QString translit;
    QString english;
    QString arabic;

    static SurahKeys of(const Surah& surah);
};

// One query folded once, for filtering a whole list per keystroke.
class SurahFilter {
public:
    explicit SurahFilter(const QString& query);
    bool matches(const SurahKeys& keys) const;

private:
    bool m_all = false;
    std::optional<std::int64_t> m_number;
    QString m_latin;
    QString m_arabic;
};

}  // namespace velu
