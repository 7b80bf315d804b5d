#pragma once

#include "core/state/state.h"

namespace velu {

// Whether the notification service can time alerts exactly. Dropped when no
// screen reads it; invalidated on every return to the foreground and after a
// permission request.
extern const FutureProvider<bool> exactAlarmsAllowedProvider;

// Asks the service for exact timing, then lets the readers of
// exactAlarmsAllowedProvider ask again.
QCoro::Task<void> requestExactAlarms(Scope& scope);

}  // namespace velu
