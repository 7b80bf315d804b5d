/*
 * Turns the chosen place, calculation settings and alert choices into a list of localized
 * notifications and hands it to the shared plan applier. plannedNotifications computes the list
 * from the scope's current values, so it can be called without changing anything pending.
 * runReplan uses that same list, together with the preference key and the id test that mark which
 * notifications belong to prayers.
 */
#include "features/prayer_times/application/prayer_scheduler.h"

#include "core/l10n/locale_controller.h"
#include "core/notifications/app_notifications.h"
#include "core/notifications/notification_plan.h"
#include "core/prefs/preference_store.h"
#include "core/time/clock_provider.h"
#include "features/prayer_times/application/place_controller.h"
#include "features/prayer_times/application/prayer_alerts.h"
#include "features/prayer_times/application/prayer_name.h"
#include "features/prayer_times/application/prayer_settings_controller.h"
#include "features/prayer_times/application/prayer_time_format.h"
#include "features/prayer_times/domain/prayer_alert_plan.h"
#include "l10n/gen/app_localizations.h"

namespace velu {

namespace {

// Five enabled prayers over eight days give up to 40 candidates, so the limit of 35 can end the
// plan before the days run out.
constexpr int kDays = 8;
constexpr int kLimit = 35;

}  // namespace

PrayerScheduler::PrayerScheduler(Scope& scope) : NotificationPlanner(scope, QStringLiteral("prayer re-plan")) {}

QList<PlannedNotification> PrayerScheduler::plannedNotifications()
{
    Scope& scope = this->scope();
    const std::optional<Place>& place = scope.read(placeProvider);
    const PrayerAlertsState alerts = scope.read(prayerAlertsProvider);
    // This must come before the place is dereferenced below. An empty list is still passed on by
    // runReplan, so switching off the last alert goes through applyPlan too.
    if (!place || alerts.enabled.isEmpty())
        return {};
    const QDateTime now = scope.read(clockProvider)().toUTC();
    const auto days = prayerDaysFrom(kDays, now, *place, scope.read(prayerSettingsProvider));
    const auto plan = planPrayerAlerts(kLimit, days, alerts.enabled, now);
    if (plan.isEmpty())
        return {};

    const AppLocale language = resolveLocale(scope.read(deviceLanguagesProvider), scope.read(localeControllerProvider));
    const AppLocalizations& texts = lookupAppLocalizations(language);
    const QString placeName = placeNameIn(language, *place);
    QList<PlannedNotification> out;
    for (const PlannedPrayerAlert& alert : plan) {
        PlannedNotification n;
        n.id = alert.id;
        n.at = alert.atUtc;
        // The title is set before the body because the body text is built from it.
        n.title = prayerName(texts, alert.prayer);
        n.body = texts.prayerAlertBody(n.title, placeName);
        n.style = alerts.style;
        n.tone = alerts.tone;
        n.channelName = texts.prayerAlertChannel();
        n.channelPrefix = QStringLiteral("prayer");
        out << n;
    }
    return out;
}

QCoro::Task<void> PrayerScheduler::runReplan()
{
    Scope& scope = this->scope();
    // Everything needed from the scope is read before the co_await, so the coroutine works from
    // its own locals once it has been suspended.
    const AppNotificationsPtr service = scope.read(appNotificationsProvider);
    const PreferenceStorePtr prefs = scope.read(sharedPreferencesProvider);
    const Clock clock = scope.read(clockProvider);
    QList<PlannedNotification> plan = plannedNotifications();
    co_await applyPlan(service, prefs, PlannerIds{QStringLiteral("prayer_alert_ids"), &isPrayerAlertId},
                       std::move(plan), clock);
}

}  // namespace velu
