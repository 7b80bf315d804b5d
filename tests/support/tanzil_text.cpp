/*
 * Parses a Tanzil text from the source tree into verse references and their text.
 */
#include "support/tanzil_text.h"

#include "support/env.h"

#include <QFile>

namespace velu::test {

QList<TanzilVerse> tanzilVerses(const QString& fileName)
{
    QFile file(sourcePath(QStringLiteral("tools/quran_db/sources/tanzil/") + fileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<TanzilVerse> out;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> parts = line.split('|');
        // One malformed line empties the whole result, so callers never get a partial list.
        // "1|2|text" gives ref {1, 2}.
        if (parts.size() != 3)
            return {};
        out.append({{parts[0].toInt(), parts[1].toInt()}, QString::fromUtf8(parts[2])});
    }
    return out;
}

}  // namespace velu::test
