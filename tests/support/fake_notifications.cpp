/*
 * Plays a notification service in memory: it records each call, keeps what is scheduled in
 * `pending`, and stalls or fails where the test says so. schedule() and cancel() note the call,
 * emit called(), go through step() and only then change `pending`, so a held or failed call shows
 * in `calls` alone. The other calls do not pass through step(), so `hold` does not stop them.
 */
#include "support/fake_notifications.h"

#include "core/notifications/notification_errors.h"

#include <QPointer>

#include <qcorosignal.h>

namespace velu::test {

QCoro::Task<void> FakeNotifications::step(const QString& op, int id)
{
    ++active;
    maxActive = std::max(maxActive, active);
    ++m_changing;
    // Taken before the wait, because other calls may raise the counter meanwhile: failAtCall goes
    // by the order in which schedules and cancels start, not end.
    const int number = m_changing;
    // A woken call looks at `hold` again, and waits on if it has been set anew.
    while (hold)
        co_await qCoro(this, &FakeNotifications::released);
    // Lowered before the throw, so a failed call no longer counts as running.
    --active;
    if (failAtCall && number == failAtCall)
        throw NotificationError("notifications: failing on purpose");
    Q_UNUSED(op);
    Q_UNUSED(id);
}

QCoro::Task<void> FakeNotifications::schedule(PlannedNotification notification)
{
    calls << Call{QStringLiteral("schedule"), notification.id, notification};
    Q_EMIT called();
    co_await step(QStringLiteral("schedule"), notification.id);
    if (refuse.contains(notification.id))
        throw NotificationArgumentError("notifications: the instant must be in the future");
    pending.insert(notification.id, notification);
}

QCoro::Task<void> FakeNotifications::cancel(int id)
{
    calls << Call{QStringLiteral("cancel"), id, {}};
    Q_EMIT called();
    co_await step(QStringLiteral("cancel"), id);
    pending.remove(id);
}

QCoro::Task<void> FakeNotifications::cancelAll()
{
    calls << Call{QStringLiteral("cancelAll"), 0, {}};
    // The call is already in the list, so 1 fails the first cancelAll; `pending` then stays as it
    // was.
    if (failCancelAllAt && count(QStringLiteral("cancelAll")) == failCancelAllAt)
        throw NotificationError("notifications: failing on purpose");
    pending.clear();
    co_return;
}

QCoro::Task<bool> FakeNotifications::canScheduleExact()
{
    calls << Call{QStringLiteral("canScheduleExact"), 0, {}};
    if (failQueries)
        throw NotificationStateError("notifications: not initialised");
    co_return exact;
}

QCoro::Task<bool> FakeNotifications::hasPermission()
{
    calls << Call{QStringLiteral("hasPermission"), 0, {}};
    if (failQueries)
        throw NotificationStateError("notifications: not initialised");
    co_return permitted;
}

QCoro::Task<bool> FakeNotifications::requestPermission()
{
    calls << Call{QStringLiteral("requestPermission"), 0, {}};
    if (failQueries)
        throw NotificationStateError("notifications: not initialised");
    if (grantOnRequest)
        permitted = true;
    co_return permitted;
}

QCoro::Task<void> FakeNotifications::requestExactPermission()
{
    calls << Call{QStringLiteral("requestExactPermission"), 0, {}};
    co_return;
}

QList<int> FakeNotifications::scheduledIds() const
{
    // In the order of the calls, repeats included, and also those that were refused or failed.
    QList<int> ids;
    for (const auto& c : calls) {
        if (c.op == QLatin1String("schedule"))
            ids << c.id;
    }
    return ids;
}

QList<int> FakeNotifications::cancelledIds() const
{
    QList<int> ids;
    for (const auto& c : calls) {
        if (c.op == QLatin1String("cancel"))
            ids << c.id;
    }
    return ids;
}

int FakeNotifications::count(const QString& op) const
{
    int n = 0;
    for (const auto& c : calls)
        n += c.op == op ? 1 : 0;
    return n;
}

void FakeNotifications::release()
{
    // Cleared before the signal: a waiter that resumes during the emit would otherwise find `hold`
    // still set and wait again.
    hold = false;
    Q_EMIT released();
}

}  // namespace velu::test

#include "moc_fake_notifications.cpp"
