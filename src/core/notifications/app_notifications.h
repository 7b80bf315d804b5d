#pragma once

#include "core/notifications/planned_notification.h"
#include "core/state/state.h"

#include <qcorotask.h>

#include <memory>

namespace velu {

// Every scheduled system notification passes through this service. It owns no
// ids and no schedule: each planner keeps its own id range and list. Every
// operation first completes the facility's one-time initialisation; errors of
// the facility reach the caller unchanged.
class AppNotifications {
public:
    virtual ~AppNotifications() = default;

    // Completes when the facility has accepted the notification.
    virtual QCoro::Task<void> schedule(PlannedNotification notification) = 0;
    virtual QCoro::Task<void> cancel(int id) = 0;
    virtual QCoro::Task<void> cancelAll() = 0;
    virtual QCoro::Task<bool> canScheduleExact() = 0;
    virtual QCoro::Task<bool> hasPermission() = 0;
    virtual QCoro::Task<bool> requestPermission() = 0;
    virtual QCoro::Task<void> requestExactPermission() = 0;
};

using AppNotificationsPtr = std::shared_ptr<AppNotifications>;

// The scope's one service: a LocalNotifications over the process's facility.
extern const Provider<AppNotificationsPtr> appNotificationsProvider;

}  // namespace velu
