#include "support/source_lines.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// Each library sees the headers of the libraries it links, at their paths from
// src/; that is what keeps the layers apart. An include that climbs with ".."
// or names a project header in angle brackets finds a file by another road (a
// folder beside the source, a system include path) and goes around the rule.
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
                found << QStringLiteral("src/%1:%2 %3: %4").arg(line.path).arg(line.number).arg(why, line.text.trimmed());
        }
        QVERIFY(files.size() > 300);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(IncludeRuleTest)
#include "test_include_rule.moc"
