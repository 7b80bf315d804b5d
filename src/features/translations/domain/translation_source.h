#pragma once

#include <QString>

namespace velu {

// The publisher whose translations the packs carry, named on the translations
// screen and under every verse's notes.
inline QString translationSourceName()
{
    return QStringLiteral("Tanzil (tanzil.net)");
}

}  // namespace velu
