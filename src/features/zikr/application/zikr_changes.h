#pragma once

#include "core/state/state.h"

#include <QtGlobal>

namespace velu {

struct Zikr;

// What a change of the stored zikrs sets going. Each writes first; once the
// write is done it starts, without waiting, a prune of the pictures no stored
// zikr uses any more and a re-plan of the reminders (while the scope lives).
// A failed write reaches the caller, leaves the stored zikrs as they were and
// starts neither.

// Inserts (id 0) or updates the zikr with its items; gives its id.
QCoro::Task<qint64> saveZikr(Scope& scope, Zikr zikr);
// Deletes a zikr with its items and history.
QCoro::Task<void> removeZikr(Scope& scope, qint64 id);

}  // namespace velu
