#pragma once

#include "core/notifications/app_notifications.h"
#include "core/notifications/notification_facility.h"

#include <QFuture>

namespace velu {

// The facility's settings of this application: its display name, its
// application user model id and its fixed toast activator id.
NotificationFacility::Settings velusNotificationSettings();

// AppNotifications over the platform's local-notification facility. The first
// operation starts the facility's initialisation; every later operation, also
// one arriving while it runs, waits on that same result. A failed initialisation
// stays failed: every operation of this service then fails with its error.
class LocalNotifications : public AppNotifications {
public:
    explicit LocalNotifications(NotificationFacility& facility);

    QCoro::Task<void> schedule(PlannedNotification notification) override;
    QCoro::Task<void> cancel(int id) override;
    QCoro::Task<void> cancelAll() override;
    QCoro::Task<bool> canScheduleExact() override;
    QCoro::Task<bool> hasPermission() override;
    QCoro::Task<bool> requestPermission() override;
    QCoro::Task<void> requestExactPermission() override;

private:
    QCoro::Task<void> ensureInitialized();

    NotificationFacility& m_facility;
    std::optional<QFuture<FacilityAnswer>> m_init;
};

}  // namespace velu
