/*
 * Cuts a surah's first verse at its fourth space, dropping that space; surahs 1 and 9 and texts
 * with fewer spaces stay whole.
 */
#include "features/quran/domain/bismillah.h"

namespace velu {

BismillahSplit splitBismillah(int ayah, int surah, const QString& text)
{
    if (ayah != 1 || surah == 1 || surah == 9)
        return {std::nullopt, text};
    qsizetype at = -1;
    for (int found = 0; found < 4; ++found) {
        at = text.indexOf(u' ', at + 1);
        if (at < 0)
            return {std::nullopt, text};
    }
    return {text.left(at), text.mid(at + 1)};
}

}  // namespace velu
