#include "support/source_lines.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace velu::test {

QList<SourceLine> presentationSourceLines()
{
    const QDir root(QStringLiteral(VELU_SOURCE_DIR "/src/features"));
    QList<SourceLine> lines;
    QDirIterator it(root.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = root.relativeFilePath(it.next());
        if (!path.contains(QStringLiteral("/presentation/")))
            continue;
        QFile file(root.filePath(path));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(file.fileName()));
        int number = 0;
        while (!file.atEnd())
            lines.append({path, ++number, QString::fromUtf8(file.readLine())});
    }
    return lines;
}

}  // namespace velu::test
