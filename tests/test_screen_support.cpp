#include "support/find_widget.h"
#include "support/screen_fixture.h"

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>

// The screen tests' own support, checked the way a failing screen test meets
// it: each case runs a small QtTest program (this binary again, with
// VELU_SUPPORT_CHILD naming the cases) and reads its report.

namespace {

const char kChildVariable[] = "VELU_SUPPORT_CHILD";

// A missing object between cases that pass: only its own case may fail, and
// cleanup() must run after every case.
class MissingObjectCases : public QObject {
    Q_OBJECT
    QWidget m_root;

    void clickMissing() { VELU_FIND(QPushButton, &m_root, QStringLiteral("absent"))->click(); }

private Q_SLOTS:
    void initTestCase()
    {
        m_root.setObjectName(QStringLiteral("root"));
        new QPushButton(QStringLiteral("Here"), &m_root);
        m_root.findChild<QPushButton*>()->setObjectName(QStringLiteral("present"));
    }
    void cleanup() { qInfo("cleanup after %s", QTest::currentTestFunction()); }

    void missingObject()
    {
        VELU_FIND(QPushButton, &m_root, QStringLiteral("absent"))->click();
        qInfo("went on past the missing object");
    }
    void missingObjectInAHelper()
    {
        VELU_CHECKED(clickMissing());
        qInfo("went on past the failed helper");
    }
    void presentObject()
    {
        QCOMPARE(VELU_FIND(QPushButton, &m_root, QStringLiteral("present"))->text(), QStringLiteral("Here"));
    }
};

// What the screen set-up leaves a test to read of the locale: the system's
// (the device's language and clock) and the default (the interface's).
class LocaleCases : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { velu::test::setUpScreens(); }
    void readTheLocale()
    {
        const QLocale system = QLocale::system();
        qInfo("system %s, languages %s, clock %s, default %s", qPrintable(system.name()),
              qPrintable(system.uiLanguages().join(u',')), qPrintable(system.timeFormat(QLocale::ShortFormat)),
              qPrintable(QLocale().name()));
    }
};

struct ChildRun {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString output;
};

ChildRun runChild(const QString& cases, const QList<std::pair<QString, QString>>& variables = {})
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), cases);
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-o"), QStringLiteral("-,txt")});
    if (!child.waitForFinished(60000))
        child.kill();
    return {child.exitStatus(), child.exitCode(), QString::fromUtf8(child.readAll())};
}

}  // namespace

class ScreenSupportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A find that meets no object fails its own case with the type and name
    // it looked for and returns from it; the program goes on to the next
    // case and runs cleanup() after each, instead of ending on an exception.
    void missingObjectFailsOnlyItsCase()
    {
        const ChildRun run = runChild(QStringLiteral("missing"));
        QCOMPARE(run.status, QProcess::NormalExit);
        QVERIFY2(run.code == 2, qPrintable(run.output));  // Qt Test's exit code: the failed cases
        for (const char* function : {"missingObject", "missingObjectInAHelper"}) {
            const QString failure =
                QStringLiteral("FAIL!  : MissingObjectCases::%1() no QPushButton named \"absent\" under root")
                    .arg(QString::fromLatin1(function));
            QVERIFY2(run.output.contains(failure), qPrintable(run.output));
        }
        QVERIFY2(run.output.contains(QStringLiteral("test_screen_support.cpp")), qPrintable(run.output));
        QVERIFY2(!run.output.contains(QStringLiteral("went on past")), qPrintable(run.output));
        for (const char* function : {"missingObject", "missingObjectInAHelper", "presentObject"}) {
            QVERIFY2(run.output.contains(QStringLiteral("cleanup after %1").arg(QString::fromLatin1(function))),
                     qPrintable(run.output));
        }
        QVERIFY2(run.output.contains(QStringLiteral("PASS   : MissingObjectCases::presentObject()")),
                 qPrintable(run.output));
        QVERIFY2(run.output.contains(QStringLiteral("Totals: 3 passed, 2 failed")), qPrintable(run.output));
    }

    // A screen test started from an Arabic or Urdu shell reads the same
    // locale as under ctest: the set-up pins the system locale before the
    // application starts, and the interface's default is its own.
    void localeIsTheSameInAnyShell()
    {
        const auto localeLine = [](const ChildRun& run) {
            for (const QString& line : run.output.split(u'\n')) {
                if (line.contains(QStringLiteral("system ")))
                    return line.mid(line.indexOf(QStringLiteral("system ")));
            }
            return QString();
        };
        const ChildRun pinned =
            runChild(QStringLiteral("locale"), {{QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")},
                                                {QStringLiteral("LANG"), QStringLiteral("C.UTF-8")}});
        QVERIFY2(pinned.code == 0, qPrintable(pinned.output));
        QVERIFY2(localeLine(pinned).endsWith(QStringLiteral("default en_US")), qPrintable(pinned.output));
        for (const char* shell : {"ar_SA.UTF-8", "ur_PK.UTF-8"}) {
            const QString name = QString::fromLatin1(shell);
            const ChildRun run = runChild(QStringLiteral("locale"), {{QStringLiteral("LC_ALL"), name},
                                                                     {QStringLiteral("LANG"), name},
                                                                     {QStringLiteral("LANGUAGE"), name.left(2)}});
            QVERIFY2(run.code == 0, qPrintable(run.output));
            QCOMPARE(localeLine(run), localeLine(pinned));
        }
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QByteArray child = qgetenv(kChildVariable);
    if (child == "missing") {
        MissingObjectCases cases;
        return QTest::qExec(&cases, argc, argv);
    }
    if (child == "locale") {
        LocaleCases cases;
        return QTest::qExec(&cases, argc, argv);
    }
    ScreenSupportTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_screen_support.moc"
