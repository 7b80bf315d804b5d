#pragma once

#include <QString>

namespace velu {

// The end-of-verse mark U+06DD followed by n in Arabic-Indic digits, whatever
// the interface language; drawn in one run of "AmiriQuran" the font encloses
// the number in the mark.
QString ayahMarker(int n);

}  // namespace velu
