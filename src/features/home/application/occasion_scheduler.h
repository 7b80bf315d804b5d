#pragma once

#include "core/notifications/notification_planner.h"

#include <memory>

namespace velu {

// Brings the pending occasion reminders in line with the next 21 days: one at
// 09:00 in the device's zone on each Friday and occasion, Ramadan on its first
// day only, while the switch is on and notifications are permitted. Stale ids of
// its own range are cancelled and the issued ids stored under
// "occasion_alert_ids". Holds the scope it lives in; keeps no other state.
// A failing device-zone lookup ends a re-plan like a failing notification service.
class OccasionScheduler : public NotificationPlanner {
public:
    explicit OccasionScheduler(Scope& scope);

protected:
    QCoro::Task<void> runReplan() override;
};

inline const Provider<std::shared_ptr<OccasionScheduler>> occasionSchedulerProvider{
    "occasionSchedulerProvider", [](Ref& ref) { return std::make_shared<OccasionScheduler>(ref.scope()); }};

}  // namespace velu
