#pragma once

#include <windows.h>

#include <utility>

namespace velu::runner {

// One copy of the program per account: the first copy holds a named mutex of
// the session; a later start finds it, brings the running copy's window to the
// front (restored when minimised) and ends. Two copies would write the same
// database and preference file, each over the other's changes.
class SingleInstance {
public:
    enum class Outcome {
        run,             // this is the one copy (or no mutex could be made)
        broughtForward,  // another copy runs: its window is in front now
        windowless,      // another copy runs but shows no window to bring forward
    };

    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Outcome acquire();
    // Tells the person that a copy runs whose window cannot be found, and what to do.
    static void sayWindowless();

private:
    HANDLE m_mutex = nullptr;
};

}  // namespace velu::runner
