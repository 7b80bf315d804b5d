/*
 * Converts a Revelation to its stored name and back; reading matches exactly, case included, and
 * throws for other text instead of choosing a default.
 */
#include "features/quran/domain/surah.h"

#include <stdexcept>

namespace velu {

QString revelationName(Revelation revelation)
{
    return revelation == Revelation::meccan ? QStringLiteral("meccan") : QStringLiteral("medinan");
}

Revelation revelationByName(const QString& name)
{
    if (name == u"meccan")
        return Revelation::meccan;
    if (name == u"medinan")
        return Revelation::medinan;
    throw std::invalid_argument("No Revelation named \"" + name.toStdString() + '"');
}

}  // namespace velu
