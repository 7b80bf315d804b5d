#pragma once

#include "features/quran/domain/ayah_ref.h"

#include <array>

namespace velu {

// The verse where a division (juz, hizb, quarter, ruku) begins.
struct DivisionStart {
    int ayah = 0;
    int surah = 0;

    AyahRef ref() const { return {surah, ayah}; }
    friend bool operator==(const DivisionStart&, const DivisionStart&) = default;
};

// Entry i starts juz i + 1.
extern const std::array<DivisionStart, 30> juzStarts;

// The 240 rub'-al-hizb starts in Quran order; entry i starts quarter i + 1.
extern const std::array<DivisionStart, 240> quarterStarts;

// The 556 ruku starts in Quran order; entry i starts ruku i + 1 of the whole
// Quran. Verse 1 of every surah starts a ruku.
extern const std::array<DivisionStart, 556> rukuStarts;

// The 60 hizb starts: every fourth quarter from the first, built on first use.
// Entry 2k equals juzStarts[k].
const std::array<DivisionStart, 60>& hizbStarts();

}  // namespace velu
