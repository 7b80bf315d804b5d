/*
 * Turns the coming occasions into dated notifications and hands them over as one complete plan. A
 * re-plan reads its providers, awaits the device zone and the permission, then builds the list and
 * applies it under its own id range. With the switch off or permission refused the list stays
 * empty, and it is applied all the same, so that earlier reminders go.
 */
#include "features/home/application/occasion_scheduler.h"

#include "core/l10n/locale_controller.h"
#include "core/notifications/app_notifications.h"
#include "core/notifications/notification_plan.h"
#include "core/prefs/preference_store.h"
#include "features/home/application/occasion_settings.h"
#include "features/home/domain/occasion.h"
#include "features/prayer_times/application/clock_provider.h"
#include "features/prayer_times/domain/time_zones.h"
#include "features/zikr/application/device_zone.h"
#include "l10n/gen/app_localizations.h"

namespace velu {

OccasionScheduler::OccasionScheduler(Scope& scope) : NotificationPlanner(scope, QStringLiteral("occasion re-plan")) {}

QCoro::Task<void> OccasionScheduler::runReplan()
{
    // Taken before the first suspension, because the scope may end while the coroutine waits.
    const AliveToken alive = scopeToken();
    Scope* scope = &this->scope();
    const AppNotificationsPtr service = scope->read(appNotificationsProvider);
    const PreferenceStorePtr prefs = scope->read(sharedPreferencesProvider);
    const bool switchedOn = scope->read(occasionRemindersProvider);
    const Clock clock = scope->read(clockProvider);
    const QDateTime now = clock().toUTC();
    const std::optional<AppLocale> saved = scope->read(localeControllerProvider);

    const QTimeZone zone = co_await awaitValue(*scope, deviceZoneProvider);
    bool allowed = switchedOn;
    // The permission is queried only with the switch on.
    if (allowed)
        allowed = co_await service->hasPermission();
    // The scope is read again below for the languages, so a dead one must end the run here.
    if (!alive.alive())
        co_return;

    QList<PlannedNotification> plan;
    const auto reminders = allowed ? planOccasionReminders(now.toTimeZone(zone).date()) : QList<OccasionReminder>();
    if (!reminders.isEmpty()) {
        const AppLocale language = resolveLocale(scope->read(deviceLanguagesProvider), saved);
        const AppLocalizations& texts = lookupAppLocalizations(language);
        for (const OccasionReminder& r : reminders) {
            const QDateTime at = wallClockInstant(r.at.date(), r.at.time(), zone).toUTC();
            // At 10:00 on a Friday, that day's 09:00 reminder is dropped and next Friday's stays.
            if (at <= now)
                continue;
            const OccasionCopy copy = occasionCopy(texts, r.occasion, r.at.date(), language, true);
            PlannedNotification n;
            n.id = r.id;
            n.at = at;
            n.title = copy.title;
            n.body = copy.body;
            n.style = AlertStyle::sound;
            n.tone = AlertTone::tune;
            n.channelName = texts.occasionChannel();
            n.channelPrefix = QStringLiteral("occasion");
            plan << n;
        }
    }
    co_await applyPlan(service, prefs, PlannerIds{QStringLiteral("occasion_alert_ids"), &isOccasionReminderId},
                       std::move(plan), clock);
}

}  // namespace velu
