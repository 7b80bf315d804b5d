#pragma once

#include "core/state/errors.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace velu::test {

// Every test program fails the test function during which an "Uncaught error"
// report comes (support/undeclared_reports.cpp), unless the test declared it
// here first.

// Declares that the test causes one "Uncaught error" report from `where` (the
// text after "Uncaught error in ", as the reporter names the work) on purpose:
// the report is not printed, and the test fails if it never comes.
void expectUncaughtError(const QString& where);

// While it lives, every "Uncaught error" report is the test's own: collected
// here ("<where>: <text>") instead of printed, for a test that causes a number
// of them on purpose. The handler before it comes back at the end.
class UncaughtErrorLog {
public:
    UncaughtErrorLog();
    ~UncaughtErrorLog();
    UncaughtErrorLog(const UncaughtErrorLog&) = delete;
    UncaughtErrorLog& operator=(const UncaughtErrorLog&) = delete;

    const QStringList& reports() const { return *m_reports; }
    // The reports whose work is named `where`.
    int count(const QString& where) const;

private:
    std::shared_ptr<QStringList> m_reports = std::make_shared<QStringList>();
    UncaughtErrorHandler m_previous;
};

}  // namespace velu::test
