#include "features/zikr/application/zikr_scheduler.h"

namespace velu {

QCoro::Task<void> ZikrScheduler::replan()
{
    co_return;
}

}  // namespace velu
