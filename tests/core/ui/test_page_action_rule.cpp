#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

// What a person starts on a page goes through runPageAction, which shows its
// failure there; a bare spawn only logs it. Work nobody asked for says so with
// spawnBackground. This reads the presentation sources for a bare spawn.
class PageActionRuleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void presentationStartsNoBareSpawn()
    {
        const QString root = QStringLiteral(VELU_SOURCE_DIR "/src/features");
        const QRegularExpression bare(QStringLiteral("(?<![A-Za-z0-9_])spawn\\("));
        QStringList found;
        int files = 0;
        QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.contains(QStringLiteral("/presentation/")))
                continue;
            ++files;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            int line = 0;
            while (!file.atEnd()) {
                ++line;
                const QString text = QString::fromUtf8(file.readLine());
                if (bare.match(text).hasMatch())
                    found << QStringLiteral("%1:%2: %3").arg(QDir(root).relativeFilePath(path)).arg(line).arg(text.trimmed());
            }
        }
        QVERIFY(files > 50);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(PageActionRuleTest)
#include "test_page_action_rule.moc"
