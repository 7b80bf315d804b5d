/*
 * Turns the stored zikrs, their recent completions and the prayer times into one list of
 * notifications, which applyPlan then puts in place of the last one. The settings are read before
 * the first suspension, the zone and the database rows are awaited next, and the list is built
 * without suspending again. An empty list is applied too, since that is how reminders no longer
 * wanted are withdrawn.
 */
#include "features/zikr/application/zikr_scheduler.h"

#include "core/l10n/locale_controller.h"
#include "core/notifications/app_notifications.h"
#include "core/notifications/notification_plan.h"
#include "core/prefs/preference_store.h"
#include "core/text/digits.h"
#include "core/time/clock_provider.h"
#include "core/time/device_zone.h"
#include "features/prayer_times/application/place_controller.h"
#include "features/prayer_times/application/prayer_settings_controller.h"
#include "features/prayer_times/domain/prayer_day.h"
#include "features/zikr/data/zikr_repository.h"
#include "features/zikr/domain/zikr_reminder_plan.h"
#include "l10n/gen/app_localizations.h"

namespace velu {

namespace {

constexpr int kLimit = 500;
constexpr int kPrayerDays = 7;
// 48 hours, which is longer than a local day even when a clock change stretches it to 25 hours, so
// today's completions are inside the window at whatever hour the plan is made.
constexpr qint64 kCompletionWindowSeconds = 172'800;

}  // namespace

ZikrScheduler::ZikrScheduler(Scope& scope) : NotificationPlanner(scope, QStringLiteral("zikr re-plan")) {}

QCoro::Task<void> ZikrScheduler::runReplan()
{
    // Taken before the first co_await, because the plain pointer below does not keep the scope
    // alive.
    const AliveToken alive = scopeToken();
    Scope* scope = &this->scope();
    const AppNotificationsPtr service = scope->read(appNotificationsProvider);
    const PreferenceStorePtr prefs = scope->read(sharedPreferencesProvider);
    const ZikrRepositoryPtr repository = scope->read(zikrRepositoryProvider);
    const Clock clock = scope->read(clockProvider);
    const QDateTime now = clock().toUTC();
    const std::optional<AppLocale> saved = scope->read(localeControllerProvider);
    const std::optional<Place> place = scope->read(placeProvider);
    const PrayerSettings settings = scope->read(prayerSettingsProvider);

    const QTimeZone zone = co_await awaitValue(*scope, deviceZoneProvider);
    const QList<Zikr> zikrs = co_await repository->all();
    const ZikrRepository::Completions completions =
        co_await repository->completionsSince(now.addSecs(-kCompletionWindowSeconds));
    // The scope may have gone during the awaits, and the device languages are still to be read
    // from it. One check is enough, as nothing suspends between here and applyPlan.
    if (!alive.alive())
        co_return;

    PrayerTimesByDay prayerTimes;
    // Without a place the map stays empty and the reminders are planned without prayer times.
    if (place) {
        for (const PrayerDay& day : prayerDaysFrom(kPrayerDays, now, *place, settings))
            prayerTimes.insert(LocalDay::fromDate(day.date.date()), day.times);
    }
    const QList<PlannedZikrReminder> reminders = planZikrReminders(kLimit, completions, now, prayerTimes, zikrs, zone);

    QList<PlannedNotification> plan;
    if (!reminders.isEmpty()) {
        const AppLocale language = resolveLocale(scope->read(deviceLanguagesProvider), saved);
        const AppLocalizations& texts = lookupAppLocalizations(language);
        QHash<qint64, QString> names;
        for (const Zikr& zikr : zikrs)
            names.insert(zikr.id, zikr.name);
        plan.reserve(reminders.size());
        for (const PlannedZikrReminder& r : reminders) {
            PlannedNotification n;
            n.id = r.id;
            n.at = r.atUtc;
            n.title = names.value(r.zikrId);
            n.body =
                texts.homeZikrRemaining(localizedDigits(r.remaining, language), localizedDigits(r.total, language));
            n.style = AlertStyle::sound;
            n.tone = AlertTone::tune;
            n.channelName = texts.zikrReminderChannel();
            n.channelPrefix = QStringLiteral("zikr");
            plan << n;
        }
    }
    co_await applyPlan(service, prefs, PlannerIds{idsKey, &isZikrReminderId}, std::move(plan), clock);
}

}  // namespace velu
