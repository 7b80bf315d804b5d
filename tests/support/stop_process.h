#pragma once

class QProcess;

namespace velu::test {

// Ends a daemon a test started: asks it to terminate, kills it when it has
// not ended within 5 s, and waits for it. Nothing when it is not running.
void stopProcess(QProcess& process);

}  // namespace velu::test
