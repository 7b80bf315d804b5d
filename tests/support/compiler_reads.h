#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace velu::test {

// The application's layer libraries as the build made them (build/layers/*.txt),
// by their layer names ("core", "kit", "quran_ui").
struct Layers {
    QHash<QString, bool> widgets;           // library: whether it sees Qt Widgets
    QHash<QString, QSet<QString>> links;    // library: the libraries it links
    QHash<QString, QString> ownerOfSource;  // path from src/: its library
    // The library and every library it reaches through its links.
    QSet<QString> reach(const QString& library) const;
};
Layers buildLayers(const QString& layersDir);

// Where a file the compiler read comes from, in the terms of the layer rules.
struct ReadFile {
    enum Kind {
        published,  // a library's published header, build/layers/<library>/<path>
        source,     // a file of src/ read by its own path, not through build/layers
        generated,  // the message catalogue: build/gen (core's) or build/gen_kit (the kit's)
        build,      // anything else of the build folder (moc output, unity files)
        outside,    // outside the checkout: the system's and the libraries' headers
    };
    Kind kind = outside;
    QString library;  // published and generated: the library that publishes it
    QString path;     // published and source: the path from src/; outside: the whole path
};
ReadFile classifyRead(const QString& file, const QString& sourceDir, const QString& buildDir);

// Every file the compiler read for each layer library's objects, by library,
// from the build's dependency records (`ninja -t deps`), as absolute paths.
// Empty when the records cannot be read.
QHash<QString, QSet<QString>> layerReads(const QString& ninja, const QString& buildDir);

}  // namespace velu::test
