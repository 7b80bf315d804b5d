#pragma once

#include "core/state/element.h"

#include <qcorotask.h>

namespace velu {

// Awaits work that belongs to a scope. A failure after that scope went (a restart,
// the window closed) ends quietly: it failed on what the scope closed, and whoever
// asked went with it. Any other failure goes on to the caller.
QCoro::Task<void> quietOnceScopeGone(AliveToken scope, QCoro::Task<void> task);

}  // namespace velu
