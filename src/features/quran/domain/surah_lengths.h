#pragma once

namespace velu {

inline constexpr int kSurahCount = 114;

// The number of ayahs of a surah 1..114 in the standard numbering (6236 in
// all), without a database read; 0 for any other number.
int surahAyahCount(int surah);

}  // namespace velu
