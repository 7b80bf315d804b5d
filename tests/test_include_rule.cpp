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

// The sources of the libraries that do not see the widgets, as the build lists them.
QStringList logicSources()
{
    QFile file(QStringLiteral(VELU_LAYERS_DIR "/logic_sources.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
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
