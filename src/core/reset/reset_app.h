#pragma once

#include <qcorotask.h>

namespace velu {

class Scope;

// Erases everything the user made or chose and restarts the application as on
// its first launch. Steps, each awaited before the next: stop the single
// recitation and the plan player; hold the notification planners and end the
// pack downloads, so nothing is scheduled or written behind the erase; cancel
// every notification; empty every table of the user database in one
// transaction with secure deletion (deleted rows leave no trace in free pages);
// delete the audio cache and the two picture folders; clear the preferences
// (a clear that did not reach the file fails the reset); cancel every
// notification once more; call the restart callback.
// A failing step ends the reset there, without a restart, releases the
// planners and rethrows; what the earlier steps did stays done.
// Defined by the application root (src/reset_app.cpp), which knows every
// feature's stores; the More page calls it.
QCoro::Task<void> resetApp(Scope& scope);

}  // namespace velu
