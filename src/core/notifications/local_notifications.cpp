/*
 * Puts each notification operation behind one shared start of the facility and turns failing
 * answers into exceptions. Operations first await ensureInitialized, which keeps the start's
 * future in m_init. Scheduling and cancelling then send their call and check its answer, while the
 * permission questions need only a successful start.
 */
#include "core/notifications/local_notifications.h"

#include "core/notifications/notification_errors.h"

#include <qcorofuture.h>

namespace velu {

const Provider<AppNotificationsPtr> appNotificationsProvider{
    "appNotificationsProvider",
    [](Ref&) -> AppNotificationsPtr { return std::make_shared<LocalNotifications>(NotificationFacility::instance()); }};

NotificationFacility::Settings velusNotificationSettings()
{
    return {QStringLiteral("Velu"), QStringLiteral("com.zelvaro.app"),
            QStringLiteral("{6C1F3B52-8E0A-4D27-9F4B-3A5E7D91C2B8}")};
}

LocalNotifications::LocalNotifications(NotificationFacility& facility) : m_facility(facility) {}

QCoro::Task<void> LocalNotifications::ensureInitialized()
{
    // m_init is filled before the first wait, so an operation arriving during the start finds the
    // future and does not begin a second one.
    if (!m_init)
        m_init = m_facility.initialize(velusNotificationSettings());
    // Copied: the service may start another wait on the same future meanwhile.
    QFuture<FacilityAnswer> init = *m_init;
    const FacilityAnswer answer = co_await init;
    // Catches a library that did not load, whose answer carries a state code. A native start that
    // fails leaves the code at 0 and is caught by the flag below.
    answer.throwIfFailed();
    // A facility that says it did not initialise cannot deliver anything, so the
    // permission questions must not answer yes either.
    if (!answer.initialised) {
        throw NotificationStateError(
            (answer.error.isEmpty() ? QStringLiteral("notifications: the facility did not initialise") : answer.error)
                .toStdString());
    }
}

QCoro::Task<void> LocalNotifications::schedule(PlannedNotification notification)
{
    // The facility outlives the service; `this` is not touched after a wait.
    NotificationFacility& facility = m_facility;
    co_await ensureInitialized();
    co_await canScheduleExact();
    // The instant goes out as UTC milliseconds since 1970: 12:00 at UTC+2 is sent as 10:00 UTC.
    const FacilityAnswer answer = co_await facility.schedule(
        notification.id, notification.at.toUTC().toMSecsSinceEpoch(), notification.title, notification.body);
    answer.throwIfFailed();
}

QCoro::Task<void> LocalNotifications::cancel(int id)
{
    NotificationFacility& facility = m_facility;
    co_await ensureInitialized();
    const FacilityAnswer answer = co_await facility.cancel(id);
    answer.throwIfFailed();
}

QCoro::Task<void> LocalNotifications::cancelAll()
{
    NotificationFacility& facility = m_facility;
    co_await ensureInitialized();
    const FacilityAnswer answer = co_await facility.cancelAll();
    answer.throwIfFailed();
}

// Does not ask the platform: a failed start throws, so the answer is true or an exception, never
// false. hasPermission and requestPermission work the same way.
QCoro::Task<bool> LocalNotifications::canScheduleExact()
{
    co_await ensureInitialized();
    co_return true;
}

QCoro::Task<bool> LocalNotifications::hasPermission()
{
    co_await ensureInitialized();
    co_return true;
}

QCoro::Task<bool> LocalNotifications::requestPermission()
{
    co_await ensureInitialized();
    co_return true;
}

QCoro::Task<void> LocalNotifications::requestExactPermission()
{
    co_await ensureInitialized();
}

}  // namespace velu
