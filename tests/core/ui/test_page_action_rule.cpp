#include "support/source_lines.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

// What a person starts on a page goes through runPageAction, which shows its
// failure there; a bare spawn only logs it. Work nobody asked for says so with
// spawnBackground. This reads the presentation sources for a bare spawn.
class PageActionRuleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void presentationStartsNoBareSpawn()
    {
        const QRegularExpression bare(QStringLiteral("(?<![A-Za-z0-9_])spawn\\("));
        QStringList found;
        QSet<QString> files;
        for (const auto& line : velu::test::presentationSourceLines()) {
            files.insert(line.path);
            if (bare.match(line.text).hasMatch())
                found << QStringLiteral("%1:%2: %3").arg(line.path).arg(line.number).arg(line.text.trimmed());
        }
        QVERIFY(files.size() > 50);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(PageActionRuleTest)
#include "test_page_action_rule.moc"
