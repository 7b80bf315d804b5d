#include "core/state/providers.h"

namespace velu {

QCoro::Task<void> spawnTask(QCoro::Task<void> task, QString where)
{
    try {
        co_await std::move(task);
    } catch (...) {
        reportUncaughtError(std::current_exception(), where);
    }
}

}  // namespace velu
