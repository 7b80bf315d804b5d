/*
 * Loads the processor with shell processes that loop without pause for as long as the object
 * lives.
 */
#include "support/cpu_burners.h"

#include "support/stop_process.h"

#include <QThread>

#include <sys/prctl.h>

#include <algorithm>
#include <csignal>

namespace velu::test {

CpuBurners::CpuBurners(int count)
{
    // A count of zero or less means one per core, and at least one burner in any case.
    const int n = count > 0 ? count : std::max(1, QThread::idealThreadCount());
    for (int i = 0; i < n; ++i) {
        auto burner = std::make_unique<QProcess>();
        // A test that is killed takes its burners with it.
        burner->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        burner->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        // A burner that does not start is dropped, so running() can be lower than the count asked
        // for.
        if (burner->waitForStarted())
            m_burners.push_back(std::move(burner));
    }
}

CpuBurners::~CpuBurners()
{
    for (const auto& burner : m_burners)
        stopProcess(*burner);
}

int CpuBurners::running() const
{
    return int(std::count_if(m_burners.begin(), m_burners.end(),
                             [](const auto& b) { return b->state() == QProcess::Running; }));
}

}  // namespace velu::test
