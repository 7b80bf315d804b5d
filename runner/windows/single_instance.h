#pragma once

#include <windows.h>

namespace velu::runner {

// One copy of the program per account: the first copy holds a named mutex of
// the session; a later start finds it, brings the running copy's window to the
// front (restored when minimised) and ends. Two copies would write the same
// database and preference file, each over the other's changes.
class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another copy runs: its window has then been brought forward.
    bool acquire();

private:
    HANDLE m_mutex = nullptr;
};

}  // namespace velu::runner
