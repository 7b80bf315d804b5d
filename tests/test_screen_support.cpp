#include "support/find_widget.h"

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
    void presentObject() { QCOMPARE(VELU_FIND(QPushButton, &m_root, QStringLiteral("present"))->text(), QStringLiteral("Here")); }
};

struct ChildRun {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString output;
};

ChildRun runChild(const QString& cases)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), cases);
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
            const QString failure = QStringLiteral("FAIL!  : MissingObjectCases::%1() no QPushButton named \"absent\" under root")
                                        .arg(QString::fromLatin1(function));
            QVERIFY2(run.output.contains(failure), qPrintable(run.output));
        }
        QVERIFY2(run.output.contains(QStringLiteral("test_screen_support.cpp")), qPrintable(run.output));
        QVERIFY2(!run.output.contains(QStringLiteral("went on past")), qPrintable(run.output));
        for (const char* function : {"missingObject", "missingObjectInAHelper", "presentObject"}) {
            QVERIFY2(run.output.contains(QStringLiteral("cleanup after %1").arg(QString::fromLatin1(function))),
                     qPrintable(run.output));
        }
        QVERIFY2(run.output.contains(QStringLiteral("PASS   : MissingObjectCases::presentObject()")), qPrintable(run.output));
        QVERIFY2(run.output.contains(QStringLiteral("Totals: 3 passed, 2 failed")), qPrintable(run.output));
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
    ScreenSupportTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_screen_support.moc"
