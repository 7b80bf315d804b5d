#pragma once

#include "core/state/state.h"

#include <memory>

namespace velu {

// Re-plans every zikr reminder ("zikr_alert_ids"). This stand-in does nothing
// until the zikr feature provides its planner.
class ZikrScheduler {
public:
    virtual ~ZikrScheduler() = default;
    virtual QCoro::Task<void> replan();
};

inline const Provider<std::shared_ptr<ZikrScheduler>> zikrSchedulerProvider{
    "zikrSchedulerProvider", [](Ref&) { return std::make_shared<ZikrScheduler>(); }};

}  // namespace velu
