/*
 * Each action derives a complete TawafSession and returns set()'s task, so the caller can await
 * the write and see its failure.
 */
#include "features/tawaf/application/tawaf_session.h"

namespace velu {

QCoro::Task<void> TawafController::next()
{
    return set(state().next());
}

QCoro::Task<void> TawafController::undo()
{
    return set(state().undo());
}

QCoro::Task<void> TawafController::reset()
{
    return set(TawafSession{});
}

QCoro::Task<void> TawafController::store()
{
    return set(state());
}

}  // namespace velu
