/*
 * Drops empty parts before joining, so no separator is doubled or left at an end.
 */
#include "features/audio/presentation/joined_line.h"

namespace velu {

QString joinedLine(const QStringList& parts)
{
    QStringList kept;
    for (const QString& part : parts) {
        if (!part.isEmpty())
            kept << part;
    }
    return kept.join(QStringLiteral("  \u00B7  "));
}

}  // namespace velu
