/*
 * Reads source files below src/ line by line for tests that check the code's text. Both public
 * functions go through linesBelow, one with no filter and one keeping only presentation folders.
 */
#include "support/source_lines.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace velu::test {

namespace {

QList<SourceLine> linesBelow(const QString& folder, bool (*keep)(const QString& path))
{
    const QDir root(QStringLiteral(VELU_SOURCE_DIR "/src/") + folder);
    QList<SourceLine> lines;
    QDirIterator it(root.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = root.relativeFilePath(it.next());
        if (keep && !keep(path))
            continue;
        QFile file(root.filePath(path));
        // Stops the whole program, since a file skipped quietly would let a rule pass unchecked.
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(file.fileName()));
        // Numbers start at 1 in each file, and readLine() leaves the line ending in the text.
        int number = 0;
        while (!file.atEnd())
            lines.append({path, ++number, QString::fromUtf8(file.readLine())});
    }
    return lines;
}

}  // namespace

QList<SourceLine> sourceLines(const QString& folder)
{
    return linesBelow(folder, nullptr);
}

QList<SourceLine> presentationSourceLines()
{
    // The path must have a folder before "presentation", as in "quran/presentation/page.cpp".
    return linesBelow(QStringLiteral("features"),
                      [](const QString& path) { return path.contains(QStringLiteral("/presentation/")); });
}

}  // namespace velu::test
