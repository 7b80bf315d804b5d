/*
 * Escalates from terminate to kill; the last wait lets QProcess notice the end before its owner
 * goes.
 */
#include "support/stop_process.h"

#include <QProcess>

namespace velu::test {

void stopProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
}

}  // namespace velu::test
