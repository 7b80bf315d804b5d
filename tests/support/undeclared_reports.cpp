#include "core/state/errors.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

namespace {

// An "Uncaught error" report that the test did not declare (test::expectUncaughtError,
// test::UncaughtErrorLog) fails the test function during which it comes, instead
// of passing with a line in the log. Qt Test forgets its failOnWarning patterns
// after each test function, so the pattern is armed again at each report, just
// before its warning; the ignoreMessage of a declared report takes it first.
void failOnUndeclaredReport(std::exception_ptr error, const QString& where)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^Uncaught error in ")));
    // The program's own warning, as it logs it without a handler.
    velu::UncaughtErrorHandler self = velu::setUncaughtErrorHandler({});
    velu::reportUncaughtError(error, where);
    velu::setUncaughtErrorHandler(std::move(self));
}

void checkReports()
{
    velu::setUncaughtErrorHandler(failOnUndeclaredReport);
}
Q_CONSTRUCTOR_FUNCTION(checkReports)

}  // namespace
