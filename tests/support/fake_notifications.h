#pragma once

#include "core/notifications/app_notifications.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>

#include <functional>

namespace velu::test {

// An AppNotifications that records every call and keeps the pending
// notifications by id, as the facility does. Calls can be made to fail, to
// refuse an instant, or to wait until the test releases them.
class FakeNotifications : public QObject, public AppNotifications {
    Q_OBJECT
public:
    struct Call {
        QString op;  // "schedule", "cancel", "cancelAll", "hasPermission", ...
        int id = 0;
        PlannedNotification notification;
    };

    QCoro::Task<void> schedule(PlannedNotification notification) override;
    QCoro::Task<void> cancel(int id) override;
    QCoro::Task<void> cancelAll() override;
    QCoro::Task<bool> canScheduleExact() override;
    QCoro::Task<bool> hasPermission() override;
    QCoro::Task<bool> requestPermission() override;
    QCoro::Task<void> requestExactPermission() override;

    QList<Call> calls;
    QMap<int, PlannedNotification> pending;
    bool permitted = true;
    bool grantOnRequest = false;
    bool exact = true;
    // The permission and exact-timing questions fail, as without a facility.
    bool failQueries = false;
    // The schedule or cancel call with this number (1-based, both counted) fails.
    int failAtCall = 0;
    // The cancelAll call with this number (1-based, as `calls` counts them) fails.
    int failCancelAllAt = 0;
    // Ids whose schedule is refused as an instant that has passed.
    QSet<int> refuse;
    // While set, schedule and cancel wait until release() is called.
    bool hold = false;
    int active = 0;     // calls in progress now
    int maxActive = 0;  // the most that were in progress at once

    QList<int> scheduledIds() const;
    QList<int> cancelledIds() const;
    int count(const QString& op) const;
    void clear() { calls.clear(); }
    void release();

Q_SIGNALS:
    void released();
    void called();

private:
    QCoro::Task<void> step(const QString& op, int id);
    int m_changing = 0;
};

}  // namespace velu::test
