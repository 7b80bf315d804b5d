#include "core/state/providers.h"
#include "core/state/scope_bound.h"

namespace velu {

QCoro::Task<void> spawnTask(QCoro::Task<void> task, QString where)
{
    try {
        co_await std::move(task);
    } catch (const ProviderDisposedError&) {
        // The scope or provider the work belonged to is gone (the window
        // closed, the data reset): it ends with it, and nobody is left to tell.
    } catch (...) {
        reportUncaughtError(std::current_exception(), where);
    }
}

QCoro::Task<void> quietOnceScopeGone(AliveToken scope, QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        if (!scope.alive())
            co_return;
        throw;
    }
}

}  // namespace velu
