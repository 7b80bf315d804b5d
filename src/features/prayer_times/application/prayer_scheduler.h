#pragma once

#include "core/notifications/planned_notification.h"
#include "core/state/state.h"

#include <QList>

#include <memory>

namespace velu {

class SerialReplan;

// Brings the pending prayer alerts in line with the next eight prayer days:
// at most 35 alerts, texts in the interface language, stale ids of its own range
// cancelled, and the issued ids stored under "prayer_alert_ids". Holds the scope
// it lives in (which owns it through its provider); keeps no other state.
class PrayerScheduler : public std::enable_shared_from_this<PrayerScheduler> {
public:
    explicit PrayerScheduler(Scope& scope);
    virtual ~PrayerScheduler();

    // Completes when the plan is scheduled and its ids are stored. One re-plan
    // runs at a time; a request during a run makes it run once more afterwards.
    // Failures of the notification service end it and keep the stored list.
    virtual QCoro::Task<void> replan();

    // The notifications the next re-plan would hand over, from the scope's
    // current place, settings, alert settings, language and clock.
    QList<PlannedNotification> plannedNotifications();

private:
    QCoro::Task<void> runReplan();

    Scope* m_scope;
    AliveToken m_alive;
    std::unique_ptr<SerialReplan> m_serial;
};

inline const Provider<std::shared_ptr<PrayerScheduler>> prayerSchedulerProvider{
    "prayerSchedulerProvider", [](Ref& ref) { return std::make_shared<PrayerScheduler>(ref.scope()); }};

}  // namespace velu
