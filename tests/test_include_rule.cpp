#include "support/compiler_reads.h"
#include "support/source_lines.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// Each library sees the headers of the libraries it links, at their paths from
// src/; that is what keeps the layers apart. An include that climbs with ".."
// or names a project header in angle brackets finds a file by another road (a
// folder beside the source, a system include path) and goes around the rule.
// Two outside headers are on every include path, so the build cannot keep them
// in their layers: Qt Widgets' (the Qt folder itself is, for <QtWidgets/...>),
// which only the kit and the presentation may use, and SQLite's, which is the
// user database's alone. Nor does a feature reach another's data layer: it
// reads another feature through its application layer.
//
// The include lines are not the whole story (an include beside the source
// finds a file of another library in the same folder; an include through a
// macro is no include line at all), so the rules are also held to what the
// compiler read, from the build's dependency records.
namespace {

const QRegularExpression& includeLine()
{
    static const QRegularExpression re(QStringLiteral("^\\s*#\\s*include\\s*([<\"])([^>\"]*)[>\"]"));
    return re;
}

// The first folders of the paths a project include starts with.
const QSet<QString>& projectRoots()
{
    static const QSet<QString> roots = [] {
        QSet<QString> found;
        const QDir src(QStringLiteral(VELU_SOURCE_DIR "/src"));
        for (const QString& name : src.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            found.insert(name);
        return found;
    }();
    return roots;
}

// Why the line breaks the rule, or an empty string.
QString fault(const QString& line)
{
    const auto match = includeLine().match(line);
    if (!match.hasMatch())
        return {};
    const QString path = match.captured(2);
    if (path.split(u'/').contains(QStringLiteral("..")))
        return QStringLiteral("climbs with \"..\"");
    if (match.captured(1) == u"<" && projectRoots().contains(path.section(u'/', 0, 0)) && path.contains(u'/'))
        return QStringLiteral("names a project header in angle brackets");
    return {};
}

// The names of Qt Widgets' headers ("QPushButton", "qpushbutton.h"), less
// those another module holds too (Qt 6 moved QAction to Qt Gui and left a
// header behind).
const QSet<QString>& widgetHeaders()
{
    static const QSet<QString> names = [] {
        const QDir headers(QLibraryInfo::path(QLibraryInfo::HeadersPath));
        QSet<QString> found;
        for (const QString& name : QDir(headers.filePath(QStringLiteral("QtWidgets"))).entryList(QDir::Files))
            found.insert(name);
        for (const QString& module : headers.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (module == u"QtWidgets")
                continue;
            for (const QString& name : QDir(headers.filePath(module)).entryList(QDir::Files))
                found.remove(name);
        }
        return found;
    }();
    return names;
}

// Why the line of a source of a logic layer breaks the rule of the outside
// headers, or an empty string.
QString logicFault(const QString& line)
{
    const auto match = includeLine().match(line);
    if (!match.hasMatch())
        return {};
    const QString path = match.captured(2);
    if (path == u"QtWidgets" || path.startsWith(u"QtWidgets/") || widgetHeaders().contains(path))
        return QStringLiteral("a logic layer includes Qt Widgets");
    return {};
}

bool isSqlite(const QString& line)
{
    const auto match = includeLine().match(line);
    return match.hasMatch() && (match.captured(2) == u"sqlite3.h" || match.captured(2) == u"sqlite3ext.h");
}

// Whether a line of src/<path> gives the JSON library to what includes it: a
// header that is not a JSON form's own (`*_json.h`, core/json) may not include it.
bool leaksJson(const QString& path, const QString& line)
{
    const auto match = includeLine().match(line);
    if (!match.hasMatch() || !match.captured(2).startsWith(u"nlohmann/"))
        return false;
    return path.endsWith(u".h") && !path.endsWith(u"_json.h") && !path.startsWith(u"core/json/");
}

QString buildDir()
{
    return QDir::cleanPath(QStringLiteral(VELU_LAYERS_DIR "/.."));
}

const velu::test::Layers& layers()
{
    static const velu::test::Layers built = velu::test::buildLayers(QStringLiteral(VELU_LAYERS_DIR));
    return built;
}

// The sources of the libraries that do not see the widgets, as the build lists them.
QStringList logicSources()
{
    QStringList sources;
    for (auto it = layers().ownerOfSource.cbegin(); it != layers().ownerOfSource.cend(); ++it) {
        if (!layers().widgets.value(it.value(), true))
            sources << it.key();
    }
    sources.sort();
    return sources;
}

// Why `library` may not have read `file`, or an empty string.
QString readFault(const QString& library, const QString& file)
{
    using velu::test::ReadFile;
    const ReadFile read = velu::test::classifyRead(file, QStringLiteral(VELU_SOURCE_DIR), buildDir());
    switch (read.kind) {
    case ReadFile::published:
    case ReadFile::generated:
        if (!layers().reach(library).contains(read.library))
            return QStringLiteral("reads a header of velu_%1, which it does not link").arg(read.library);
        return {};
    case ReadFile::source: {
        // A file found by its own path (the unity files and the moc output name
        // the library's own so; the root's sources sit above every folder of
        // src/): only one of a library within reach. Another library's file
        // found beside a source is the wrong road.
        const QString owner = layers().ownerOfSource.value(read.path);
        if (owner.isEmpty() || !layers().reach(library).contains(owner))
            return QStringLiteral("reads src/%1 (of velu_%2) beside its own sources, which it does not link")
                .arg(read.path, owner.isEmpty() ? QStringLiteral("no library") : owner);
        return {};
    }
    case ReadFile::outside:
        if (!layers().widgets.value(library) && read.path.contains(u"/QtWidgets/"))
            return QStringLiteral("a logic layer reads Qt Widgets");
        if (library != u"data" && (read.path.endsWith(u"/sqlite3.h") || read.path.endsWith(u"/sqlite3ext.h")))
            return QStringLiteral("reads SQLite outside the user database's library");
        return {};
    case ReadFile::build:
        return {};
    }
    return {};
}

}  // namespace

class IncludeRuleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ruleTellsTheForms_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("broken");
        QTest::newRow("plain") << "#include \"features/quran/domain/ayah_ref.h\"" << false;
        QTest::newRow("system") << "#include <QWidget>" << false;
        QTest::newRow("library path") << "#include <nlohmann/json.hpp>" << false;
        QTest::newRow("unicode") << "#include <unicode/ubidi.h>" << false;
        QTest::newRow("climbing") << "#include \"../../features/quran/domain/ayah_ref.h\"" << true;
        QTest::newRow("climbing mid-path") << "#include \"core/../features/x.h\"" << true;
        QTest::newRow("beside") << "#  include \"../../audio/presentation/recitation_controls.h\"" << true;
        QTest::newRow("angle feature") << "#include <features/quran/domain/ayah_ref.h>" << true;
        QTest::newRow("angle core") << "#include <core/ui/chip.h>" << true;
        QTest::newRow("angle climbing") << "#include <../data/db/app_database.h>" << true;
        QTest::newRow("not an include") << "// see ../../core/ui/chip.h" << false;
    }
    void ruleTellsTheForms()
    {
        QFETCH(QString, line);
        QFETCH(bool, broken);
        QCOMPARE(!fault(line).isEmpty(), broken);
    }

    void everySourceIncludesByItsPathFromSrc()
    {
        QStringList found;
        QSet<QString> files;
        for (const auto& line : velu::test::sourceLines(QString())) {
            files.insert(line.path);
            const QString why = fault(line.text);
            if (!why.isEmpty())
                found
                    << QStringLiteral("src/%1:%2 %3: %4").arg(line.path).arg(line.number).arg(why, line.text.trimmed());
        }
        QVERIFY(files.size() > 300);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    void ruleTellsTheOutsideHeaders_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("widgets");
        QTest::addColumn<bool>("sqlite");
        QTest::newRow("widget") << "#include <QPushButton>" << true << false;
        QTest::newRow("widget file") << "#include <qwidget.h>" << true << false;
        QTest::newRow("module path") << "#include <QtWidgets/QLabel>" << true << false;
        QTest::newRow("module") << "#  include <QtWidgets>" << true << false;
        QTest::newRow("layout") << "#include <QVBoxLayout>" << true << false;
        QTest::newRow("application") << "#include <QApplication>" << true << false;
        QTest::newRow("gui") << "#include <QPainter>" << false << false;
        QTest::newRow("gui path") << "#include <QtGui/QImage>" << false << false;
        QTest::newRow("action, now gui") << "#include <QAction>" << false << false;
        QTest::newRow("shortcut, now gui") << "#include <QShortcut>" << false << false;
        QTest::newRow("core") << "#include <QObject>" << false << false;
        QTest::newRow("sqlite") << "#include <sqlite3.h>" << false << true;
        QTest::newRow("sqlite quoted") << "#include \"sqlite3.h\"" << false << true;
        QTest::newRow("project") << "#include \"data/db/sqlite_library.h\"" << false << false;
        QTest::newRow("comment") << "// no <QWidget> here" << false << false;
    }
    void ruleTellsTheOutsideHeaders()
    {
        QFETCH(QString, line);
        QFETCH(bool, widgets);
        QFETCH(bool, sqlite);
        QVERIFY(widgetHeaders().size() > 100);
        QCOMPARE(!logicFault(line).isEmpty(), widgets);
        QCOMPARE(isSqlite(line), sqlite);
    }

    // Core outside the kit, the data layer and every feature's domain, data
    // and application: the libraries the build keeps from Qt Widgets.
    void logicLayersIncludeNoWidgets()
    {
        const QStringList sources = logicSources();
        QVERIFY2(sources.size() > 300, "the build lists the logic layers' sources in build/layers");
        QVERIFY(sources.contains(QStringLiteral("core/state/state.h")));
        QVERIFY(sources.contains(QStringLiteral("features/zikr/domain/zikr.h")));
        QVERIFY(!sources.contains(QStringLiteral("core/ui/chip.h")));
        QStringList found;
        for (const QString& path : sources) {
            QFile file(QStringLiteral(VELU_SOURCE_DIR "/src/") + path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            int number = 0;
            while (!file.atEnd()) {
                const QString text = QString::fromUtf8(file.readLine());
                ++number;
                const QString why = logicFault(text);
                if (!why.isEmpty())
                    found << QStringLiteral("src/%1:%2 %3: %4").arg(path).arg(number).arg(why, text.trimmed());
            }
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    void onlyTheUserDatabaseIncludesSqlite()
    {
        QStringList found;
        for (const auto& line : velu::test::sourceLines(QString())) {
            if (isSqlite(line.text) && !line.path.startsWith(u"data/db/"))
                found << QStringLiteral("src/%1:%2 includes SQLite outside data/db: %3")
                             .arg(line.path)
                             .arg(line.number)
                             .arg(line.text.trimmed());
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    void ruleTellsTheJsonHeaders_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("broken");
        const QString whole = QStringLiteral("#include <nlohmann/json.hpp>");
        QTest::newRow("domain header") << "features/audio/domain/recitation_plan.h" << whole << true;
        QTest::newRow("forward header") << "data/db/table.h"
                                        << "#include <nlohmann/json_fwd.hpp>" << true;
        QTest::newRow("no space") << "features/translations/domain/pack_manifest.h"
                                  << "#include<nlohmann/json.hpp>" << true;
        QTest::newRow("JSON form's header") << "features/audio/domain/recitation_plan_json.h" << whole << false;
        QTest::newRow("library's own") << "core/json/json.h" << whole << false;
        QTest::newRow("source") << "features/audio/domain/recitation_plan.cpp" << whole << false;
        QTest::newRow("other header") << "data/db/table.h"
                                      << "#include <QString>" << false;
    }

    void ruleTellsTheJsonHeaders()
    {
        QFETCH(QString, path);
        QFETCH(QString, line);
        QFETCH(bool, broken);
        QCOMPARE(leaksJson(path, line), broken);
    }

    // A header that includes the JSON library gives it to every source that
    // includes the header: the JSON forms sit in headers of their own.
    void onlyTheJsonHeadersIncludeTheJsonLibrary()
    {
        QStringList found;
        for (const auto& line : velu::test::sourceLines(QString())) {
            if (leaksJson(line.path, line.text))
                found << QStringLiteral("src/%1:%2 includes the JSON library outside a *_json.h: %3")
                             .arg(line.path)
                             .arg(line.number)
                             .arg(line.text.trimmed());
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    void ruleTellsTheReads_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("broken");
        const QString src = QStringLiteral(VELU_SOURCE_DIR "/src/");
        const QString built = buildDir() + u'/';
        const QString qt = QLibraryInfo::path(QLibraryInfo::HeadersPath) + u'/';
        QTest::newRow("own header") << "core" << built + "layers/core/core/state/state.h" << false;
        QTest::newRow("linked header") << "quran_ui" << built + "layers/kit/core/ui/chip.h" << false;
        QTest::newRow("unlinked header") << "core" << built + "layers/kit/core/ui/chip.h" << true;
        QTest::newRow("upward header") << "quran_domain" << built + "layers/quran/features/quran/data/x.h" << true;
        QTest::newRow("own source by its path") << "core" << src + "core/l10n/interface_language.cpp" << false;
        QTest::newRow("root beside a linked file") << "root" << src + "core/app/licenses.h" << false;
        QTest::newRow("kit file read by a core source") << "core" << src + "core/ui/l10n/language_of.h" << true;
        QTest::newRow("kit theme read by a core source") << "core" << src + "core/ui/theme/app_theme.h" << true;
        QTest::newRow("file of no library") << "core" << src + "features/nowhere.h" << true;
        QTest::newRow("catalogue") << "quran_domain" << built + "gen/l10n/gen/app_localizations.h" << false;
        QTest::newRow("catalogue's kit part") << "core" << built + "gen_kit/l10n/gen/app_localizations_of.h" << true;
        QTest::newRow("catalogue's kit part, kit")
            << "kit" << built + "gen_kit/l10n/gen/app_localizations_of.h" << false;
        QTest::newRow("moc output") << "core" << built + "src/velu_core_autogen/include/x.moc" << false;
        QTest::newRow("widgets in logic") << "zikr_domain" << qt + "QtWidgets/qwidget.h" << true;
        QTest::newRow("widgets in the kit") << "kit" << qt + "QtWidgets/qwidget.h" << false;
        QTest::newRow("gui in logic") << "zikr_domain" << qt + "QtGui/qpainter.h" << false;
        QTest::newRow("sqlite in a domain") << "zikr_domain"
                                            << "/usr/include/sqlite3.h" << true;
        QTest::newRow("sqlite in the data layer") << "data"
                                                  << "/usr/include/sqlite3.h" << false;
        QTest::newRow("other library") << "core"
                                       << "/usr/include/nlohmann/json.hpp" << false;
    }
    void ruleTellsTheReads()
    {
        QFETCH(QString, library);
        QFETCH(QString, file);
        QFETCH(bool, broken);
        QVERIFY2(layers().widgets.size() > 20, "the build lists its libraries in build/layers");
        QCOMPARE(!readFault(library, file).isEmpty(), broken);
    }

    // Every header each library's objects were compiled from, as the compiler
    // recorded it: whatever the include's form, it is the file that counts.
    void everyLibraryReadsOnlyWhatItReaches()
    {
#ifndef VELU_NINJA
        QSKIP("the dependency records are read from Ninja's log");
#else
        const QHash<QString, QSet<QString>> reads = velu::test::layerReads(QStringLiteral(VELU_NINJA), buildDir());
        for (auto it = layers().widgets.cbegin(); it != layers().widgets.cend(); ++it)
            QVERIFY2(reads.value(it.key()).size() > 10, qPrintable("no records of velu_" + it.key()));
        QStringList found;
        for (auto it = reads.cbegin(); it != reads.cend(); ++it) {
            for (const QString& file : it.value()) {
                const QString why = readFault(it.key(), file);
                if (!why.isEmpty())
                    found << QStringLiteral("velu_%1 %2: %3").arg(it.key(), why, file);
            }
        }
        found.sort();
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
#endif
    }

    // A feature's sources include no other feature's data layer (the
    // composition root, which builds every feature, may).
    void noFeatureIncludesAnothersData()
    {
        const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*[<\"]features/([a-z_]+)/data/"));
        QStringList found;
        for (const auto& line : velu::test::sourceLines(QStringLiteral("features"))) {
            const auto match = include.match(line.text);
            if (match.hasMatch() && match.captured(1) != line.path.section(u'/', 0, 0))
                found << QStringLiteral("src/features/%1:%2 includes another feature's data: %3")
                             .arg(line.path)
                             .arg(line.number)
                             .arg(line.text.trimmed());
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(IncludeRuleTest)
#include "test_include_rule.moc"
