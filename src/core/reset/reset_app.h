#pragma once

#include "core/state/errors.h"

#include <QString>

#include <qcorotask.h>

#include <stdexcept>

namespace velu {

class Scope;

// The step at which a data reset stopped, in the order they run.
enum class ResetStep {
    stopping,           // stopping playback and the work that writes (downloads, saves, meters, planners)
    notifications,      // cancelling the scheduled notifications
    database,           // emptying the user database (rolled back: no table lost rows)
    files,              // deleting the downloaded audio and the picture folders
    preferences,        // clearing the preferences
    lateNotifications,  // cancelling again, after every store was erased: what was scheduled meanwhile
};

// A reset that stopped at `step`; what the earlier steps did stays done, the
// work it paused runs again. `what()` names the step and its cause.
class ResetError : public Error {
public:
    ResetError(ResetStep step, const QString& cause);
    ResetStep step() const { return m_step; }

private:
    ResetStep m_step;
};

// Erases everything the user made or chose and restarts the application as on
// its first launch, as one ordered shutdown, each step awaited before the next:
// stop the single recitation and the plan player; stop new work and await what
// writes (hold the notification planners, end the pack and plan downloads with
// the audio saves under way, hold the reading-time meter), so nothing is
// scheduled or written behind the erase; cancel every notification; empty every
// table of the user database in one transaction with secure deletion (deleted
// rows leave no trace in free pages); delete the audio cache and the two picture
// folders; clear the preferences (a clear that did not reach the file fails the
// reset); cancel every notification once more; call the restart callback.
// A failing step ends the reset there, without a restart: everything it held
// resumes and ResetError names the step.
// Defined by the application root (src/reset_app.cpp), which knows every
// feature's stores; the More page calls it.
QCoro::Task<void> resetApp(Scope& scope);

}  // namespace velu
