/*
 * Prepends the sign to the converted digits, so 255 gives four characters.
 */
#include "features/quran/domain/ayah_marker.h"

#include "core/text/digits.h"

namespace velu {

QString ayahMarker(int n)
{
    return QChar(0x06DD) + arabicIndicDigits(n);
}

}  // namespace velu
