/*
 * Works out which files the compiler read for each layer library, and where they belong.
 * buildLayers loads the build's lists of libraries, links and sources, and Layers::reach follows
 * the links from one library to the next. layerReads takes absolute paths from Ninja's records,
 * and classifyRead sorts such a path by the folder it starts with.
 */
#include "support/compiler_reads.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace velu::test {
namespace {

// The lines "a<TAB>b" of one of the build's lists.
QList<QStringList> tabbedLines(const QString& path)
{
    QFile file(path);
    QList<QStringList> lines;
    // A list that cannot be opened counts as empty, so buildLayers reports no error for it.
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts))
        lines << line.split(u'\t');
    return lines;
}

}  // namespace

QSet<QString> Layers::reach(const QString& library) const
{
    QSet<QString> seen;
    QStringList pending{library};
    while (!pending.isEmpty()) {
        const QString next = pending.takeLast();
        // Ends the walk on circular links and saves work on shared ones: if a links b and c, and
        // both link d, then d is queued twice but followed once.
        if (seen.contains(next))
            continue;
        seen.insert(next);
        for (const QString& link : links.value(next))
            pending << link;
    }
    return seen;
}

Layers buildLayers(const QString& layersDir)
{
    Layers layers;
    for (const QStringList& line : tabbedLines(layersDir + QStringLiteral("/libraries.txt"))) {
        if (line.size() == 2)
            layers.widgets.insert(line[0], line[1] == u"widgets");
    }
    for (const QStringList& line : tabbedLines(layersDir + QStringLiteral("/links.txt"))) {
        if (line.size() == 2)
            layers.links[line[0]].insert(line[1]);
    }
    for (const QStringList& line : tabbedLines(layersDir + QStringLiteral("/sources.txt"))) {
        // The library stands first in the line but is the value here, as the lookup goes by source
        // path.
        if (line.size() == 2)
            layers.ownerOfSource.insert(line[1], line[0]);
    }
    return layers;
}

ReadFile classifyRead(const QString& file, const QString& sourceDir, const QString& buildDir)
{
    const QString layers = buildDir + QStringLiteral("/layers/");
    const QString src = sourceDir + QStringLiteral("/src/");
    // The narrower folders are tested before the build folder that holds them. Under
    // build/layers/, core/json/json.h gives the library "core" and the path "json/json.h".
    if (file.startsWith(layers)) {
        const QString rest = file.mid(layers.size());
        return {ReadFile::published, rest.section(u'/', 0, 0), rest.section(u'/', 1)};
    }
    if (file.startsWith(buildDir + QStringLiteral("/gen/")))
        return {ReadFile::generated, QStringLiteral("core"), {}};
    if (file.startsWith(buildDir + QStringLiteral("/gen_kit/")))
        return {ReadFile::generated, QStringLiteral("kit"), {}};
    if (file.startsWith(buildDir + u'/'))
        return {ReadFile::build, {}, {}};
    if (file.startsWith(src))
        return {ReadFile::source, {}, file.mid(src.size())};
    return {ReadFile::outside, {}, file};
}

QHash<QString, QSet<QString>> layerReads(const QString& ninja, const QString& buildDir)
{
    QProcess process;
    process.setWorkingDirectory(buildDir);
    process.start(ninja, {QStringLiteral("-t"), QStringLiteral("deps")});
    if (!process.waitForStarted() || !process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    // An object of a layer library: src/CMakeFiles/velu_<library>.dir/...
    static const QRegularExpression object(QStringLiteral("^src/CMakeFiles/velu_([a-z_]+)\\.dir/\\S+: #deps"));
    QHash<QString, QSet<QString>> reads;
    // Points into `reads`, where an insertion may move the values. Only an object's line inserts,
    // and it sets this pointer anew, so it holds for the files that follow.
    QSet<QString>* current = nullptr;
    const QDir build(buildDir);
    for (const QByteArray& raw : process.readAllStandardOutput().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.isEmpty())
            continue;
        // An object's line starts at the margin and its files are indented below it. For an object
        // outside the layer libraries the pointer is null, and its files are skipped.
        if (!line.startsWith(u' ')) {
            const auto match = object.match(line);
            current = match.hasMatch() ? &reads[match.captured(1)] : nullptr;
            continue;
        }
        // The records keep the paths as the compiler opened them: relative ones
        // from the build folder, and the published headers by their links (not
        // resolved, which would name the file in src/ instead).
        if (current)
            current->insert(QDir::cleanPath(build.absoluteFilePath(line.trimmed())));
    }
    return reads;
}

}  // namespace velu::test
