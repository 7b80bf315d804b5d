#pragma once

#include "core/state/state.h"

#include <memory>

namespace velu {

class SerialReplan;

// Brings the pending occasion reminders in line with the next 21 days: one at
// 09:00 in the device's zone on each Friday and occasion, Ramadan on its first
// day only, while the switch is on and notifications are permitted. Stale ids of
// its own range are cancelled and the issued ids stored under
// "occasion_alert_ids". Holds the scope it lives in; keeps no other state.
class OccasionScheduler : public std::enable_shared_from_this<OccasionScheduler> {
public:
    explicit OccasionScheduler(Scope& scope);
    virtual ~OccasionScheduler();

    // Completes when the plan is scheduled and its ids are stored. One re-plan
    // runs at a time; a request during a run makes it run once more afterwards.
    // A failing device-zone lookup or notification service ends it and keeps the
    // stored list.
    virtual QCoro::Task<void> replan();

private:
    QCoro::Task<void> runReplan();

    Scope* m_scope;
    AliveToken m_alive;
    std::unique_ptr<SerialReplan> m_serial;
};

inline const Provider<std::shared_ptr<OccasionScheduler>> occasionSchedulerProvider{
    "occasionSchedulerProvider", [](Ref& ref) { return std::make_shared<OccasionScheduler>(ref.scope()); }};

}  // namespace velu
