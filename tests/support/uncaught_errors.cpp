/*
 * Two ways for a test to own the "Uncaught error" reports it causes: one expected message, or a
 * handler that collects them.
 */
#include "support/uncaught_errors.h"

#include <QRegularExpression>
#include <QTest>

namespace velu::test {

void expectUncaughtError(const QString& where)
{
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(QStringLiteral("^Uncaught error in %1 : ").arg(QRegularExpression::escape(where))));
}

UncaughtErrorLog::UncaughtErrorLog()
{
    // The handler shares ownership of the list, so a copy of it still held elsewhere never appends
    // to a destroyed one.
    m_previous = setUncaughtErrorHandler([reports = m_reports](std::exception_ptr error, const QString& where) {
        reports->append(where + QStringLiteral(": ") + describeError(error));
    });
}

UncaughtErrorLog::~UncaughtErrorLog()
{
    setUncaughtErrorHandler(std::move(m_previous));
}

int UncaughtErrorLog::count(const QString& where) const
{
    const QString prefix = where + QStringLiteral(": ");
    return int(std::count_if(m_reports->cbegin(), m_reports->cend(),
                             [&prefix](const QString& report) { return report.startsWith(prefix); }));
}

}  // namespace velu::test
