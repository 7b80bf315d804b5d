#pragma once

#include "core/notifications/notification_planner.h"
#include "core/notifications/planned_notification.h"
#include "core/state/state.h"

#include <memory>

namespace velu {

// Brings the pending zikr reminders in line with today and the next six days:
// clock reminders and prayer anchors of every scheduled zikr, at most 500, in
// the interface language; stale ids of its band cancelled and the issued ids
// stored under "zikr_alert_ids". Re-plans run one at a time (a request during
// a run makes one more run after it), so the stored list always names what
// the last run scheduled. Holds the scope it lives in.
class ZikrScheduler : public NotificationPlanner {
public:
    explicit ZikrScheduler(Scope& scope);

    static inline const QString idsKey = QStringLiteral("zikr_alert_ids");

protected:
    QCoro::Task<void> runReplan() override;
};

inline const Provider<std::shared_ptr<ZikrScheduler>> zikrSchedulerProvider{
    "zikrSchedulerProvider", [](Ref& ref) { return std::make_shared<ZikrScheduler>(ref.scope()); }};

}  // namespace velu
