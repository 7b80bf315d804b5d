#include "core/state/providers.h"
#include "support/uncaught_errors.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QTimer>

#include <qcorotimer.h>

#include <stdexcept>

// What every test program does with an "Uncaught error" report, checked the
// way a failing test meets it: the cases run as a small QtTest program (this
// binary again, with VELU_REPORTS_CHILD set) whose report is read.

using namespace velu;

namespace {

const char kChildVariable[] = "VELU_REPORTS_CHILD";

int s_failed = 0;

// Work nobody awaits that fails once the event loop comes back to it.
QCoro::Task<void> failing()
{
    QTimer turn;
    turn.setSingleShot(true);
    turn.start(0);
    co_await turn;
    ++s_failed;
    throw std::runtime_error("failing on purpose");
}

// Starts such work named `where` and waits until it has failed.
void reportFrom(const QString& where)
{
    const int before = s_failed;
    spawn(failing(), where);
    QTRY_COMPARE(s_failed, before + 1);
}

class ReportCases : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void undeclared()
    {
        reportFrom(QStringLiteral("undeclared work"));
        qInfo("went on past the report");
    }
    void declared()
    {
        test::expectUncaughtError(QStringLiteral("declared work"));
        reportFrom(QStringLiteral("declared work"));
    }
    void declaredButOtherWork()
    {
        test::expectUncaughtError(QStringLiteral("declared work"));
        reportFrom(QStringLiteral("other work"));
    }
    void declaredButNeverCame() { test::expectUncaughtError(QStringLiteral("declared work")); }
    void collected()
    {
        test::UncaughtErrorLog reports;
        reportFrom(QStringLiteral("collected work"));
        reportFrom(QStringLiteral("collected work"));
        QCOMPARE(reports.count(QStringLiteral("collected work")), 2);
    }
    // A row's report fails that row; the rows after it start clean.
    void rows_data()
    {
        QTest::addColumn<bool>("report");
        QTest::newRow("reporting") << true;
        QTest::newRow("quiet") << false;
    }
    void rows()
    {
        QFETCH(bool, report);
        if (report)
            reportFrom(QStringLiteral("row work"));
    }
};

struct ChildRun {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString output;
};

ChildRun runChild()
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-o"), QStringLiteral("-,txt")});
    if (!child.waitForFinished(60000))
        child.kill();
    return {child.exitStatus(), child.exitCode(), QString::fromUtf8(child.readAll())};
}

}  // namespace

class UndeclaredReportsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An undeclared report fails the test function during which it comes,
    // naming the work and its cause, and the function goes on to its end; a
    // declared or collected one passes, a declared one that never comes fails.
    void undeclaredReportFailsItsTest()
    {
        const ChildRun run = runChild();
        QCOMPARE(run.status, QProcess::NormalExit);
        QVERIFY2(run.code == 4, qPrintable(run.output));  // Qt Test's exit code: the failed cases
        const auto failed = [&run](const char* function, const QString& text) {
            return run.output.contains(
                QStringLiteral("FAIL!  : ReportCases::%1 %2").arg(QLatin1String(function), text));
        };
        const QString received = QStringLiteral(
            "Received a warning that resulted in a failure:\n"
            "Uncaught error in %1 : failing on purpose");
        QVERIFY2(failed("undeclared()", received.arg(QStringLiteral("undeclared work"))), qPrintable(run.output));
        QVERIFY2(run.output.contains(QStringLiteral("went on past the report")), qPrintable(run.output));
        QVERIFY2(failed("declaredButOtherWork()", received.arg(QStringLiteral("other work"))), qPrintable(run.output));
        QVERIFY2(failed("rows(reporting)", received.arg(QStringLiteral("row work"))), qPrintable(run.output));
        QVERIFY2(failed("declaredButNeverCame()", QStringLiteral("Not all expected messages were received")),
                 qPrintable(run.output));
        for (const char* function : {"declared()", "collected()", "rows(quiet)"}) {
            QVERIFY2(run.output.contains(QStringLiteral("PASS   : ReportCases::%1").arg(QLatin1String(function))),
                     qPrintable(run.output));
        }
        QVERIFY2(!run.output.contains(QStringLiteral("collected work")), qPrintable(run.output));
        QVERIFY2(run.output.contains(QStringLiteral("Totals: 5 passed, 4 failed")), qPrintable(run.output));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        ReportCases cases;
        return QTest::qExec(&cases, argc, argv);
    }
    UndeclaredReportsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_undeclared_reports.moc"
