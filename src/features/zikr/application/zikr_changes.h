#pragma once

#include "core/state/state.h"

#include <QtGlobal>

namespace velu {

struct Zikr;

// What a change of the stored zikrs sets going. Each writes first; once the
// write is done it starts its follow-ups without waiting (while the scope
// lives). A failed write reaches the caller, leaves the stored zikrs as they
// were and starts none.

// Inserts (id 0) or updates the zikr with its items and gives its id; then
// re-plans the reminders. Pictures are pruned only after a delete: one picked
// in an editor still open elsewhere is in no stored zikr yet.
QCoro::Task<qint64> saveZikr(Scope& scope, Zikr zikr);
// Deletes a zikr with its items and history; then prunes the pictures no
// stored zikr uses any more and re-plans the reminders.
QCoro::Task<void> removeZikr(Scope& scope, qint64 id);

}  // namespace velu
