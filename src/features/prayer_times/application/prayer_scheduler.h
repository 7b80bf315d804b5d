#pragma once

#include "core/notifications/notification_planner.h"
#include "core/notifications/planned_notification.h"
#include "core/state/state.h"

#include <QList>

#include <memory>

namespace velu {

// Brings the pending prayer alerts in line with the next eight prayer days:
// at most 35 alerts, texts in the interface language, stale ids of its own range
// cancelled, and the issued ids stored under "prayer_alert_ids". Holds the scope
// it lives in (which owns it through its provider); keeps no other state.
class PrayerScheduler : public NotificationPlanner {
public:
    explicit PrayerScheduler(Scope& scope);

    // The notifications the next re-plan would hand over, from the scope's
    // current place, settings, alert settings, language and clock.
    QList<PlannedNotification> plannedNotifications();

protected:
    QCoro::Task<void> runReplan() override;
};

inline const Provider<std::shared_ptr<PrayerScheduler>> prayerSchedulerProvider{
    "prayerSchedulerProvider", [](Ref& ref) { return std::make_shared<PrayerScheduler>(ref.scope()); }};

}  // namespace velu
