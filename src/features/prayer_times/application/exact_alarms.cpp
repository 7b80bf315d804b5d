/*
 * Answers whether alerts can be timed exactly and lets the user be asked for that permission. The
 * answer is held by a provider; the request does not write to it but invalidates it, so that the
 * service is asked again.
 */
#include "features/prayer_times/application/exact_alarms.h"

#include "core/notifications/app_notifications.h"

namespace velu {

const FutureProvider<bool> exactAlarmsAllowedProvider{"exactAlarmsAllowedProvider",
                                                      [](Ref& ref) -> QCoro::Task<bool> {
                                                          const AppNotificationsPtr service =
                                                              ref.watch(appNotificationsProvider);
                                                          co_return co_await service->canScheduleExact();
                                                      },
                                                      AutoDispose};

QCoro::Task<void> requestExactAlarms(Scope& scope)
{
    // Taken before the first suspension: the scope is held by reference and may be gone by the
    // time the permission request ends, so it may be touched afterwards only if the token still
    // says alive.
    const AliveToken alive = scope.aliveToken();
    const AppNotificationsPtr service = scope.read(appNotificationsProvider);
    co_await service->requestExactPermission();
    if (alive.alive())
        scope.invalidate(exactAlarmsAllowedProvider);
}

}  // namespace velu
