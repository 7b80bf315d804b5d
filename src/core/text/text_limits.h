#pragma once

#include <QString>

namespace velu {

// How long a text a person gives may be, in UTF-16 code units: names and
// titles (a zikr's name, a dua's title, a plan's name), the longer texts (a dua's
// Arabic text, its translation and note, a zikr's own text), and what is typed
// into a search field. Fields keep what is typed or pasted within them; a
// longer value read from a file is shown cut, never refused.
inline constexpr int kNameLengthLimit = 300;
inline constexpr int kLongTextLengthLimit = 20000;
inline constexpr int kSearchLengthLimit = 200;

// `text` cut to at most `limit` code units, never inside a surrogate pair.
QString cutToLength(const QString& text, int limit);

}  // namespace velu
