/*
 * Holds which prayers alert, and in what style and tone, each under its own preference key.
 * build() reads all three; every change publishes the new state first, then writes its one key,
 * passing rebuild() as the way back to the stored values. enable() also settles the notification
 * permission before it changes anything.
 */
#include "features/prayer_times/application/prayer_alerts.h"

#include "core/notifications/app_notifications.h"
#include "core/prefs/preference_store.h"
#include "core/prefs/stored_value.h"

namespace velu {

namespace {

const QString kEnabledKey = QStringLiteral("prayer_alerts");
const QString kStyleKey = QStringLiteral("prayer_alert_style");
const QString kToneKey = QStringLiteral("prayer_alert_tone");

}  // namespace

// Fields not set in `changes` keep their value. A list that is set but empty still replaces the
// old one, which is how the last prayer gets switched off.
PrayerAlertsState PrayerAlertsState::copyWith(const PrayerAlertsChanges& changes) const
{
    PrayerAlertsState next = *this;
    if (changes.enabled)
        next.enabled = *changes.enabled;
    if (changes.style)
        next.style = *changes.style;
    if (changes.tone)
        next.tone = *changes.tone;
    return next;
}

PrayerAlertsState PrayerAlertsController::build()
{
    const auto prefs = ref().watch(sharedPreferencesProvider);
    const QStringList stored = prefs->getStringList(kEnabledKey).value_or(QStringList());
    PrayerAlertsState state;
    // Walking the known prayers instead of the stored names drops unknown names and duplicates,
    // and puts the list in kAllPrayers order. Sunrise is left out even if stored.
    for (Prayer prayer : kAllPrayers) {
        if (prayer != Prayer::sunrise && stored.contains(prayerKey(prayer)))
            state.enabled.append(prayer);
    }
    state.style = byNameOrDefault<AlertStyle>(prefs->getString(kStyleKey));
    state.tone = byNameOrDefault<AlertTone>(prefs->getString(kToneKey));
    if (state.tone == AlertTone::azan)
        state.tone = AlertTone::tune;
    return state;
}

// Asks for permission only when it is not already held. Lacking exact timing does not stop the
// alert: it is switched on first, and the result then tells the caller that it may be late.
QCoro::Task<AlertEnableResult> PrayerAlertsController::enable(Prayer prayer)
{
    auto guard = keepAlive();
    const AppNotificationsPtr service = ref().read(appNotificationsProvider);
    bool allowed = co_await service->hasPermission();
    if (!allowed)
        allowed = co_await service->requestPermission();
    // The controller may have been dropped while the user was deciding; its state must not be used
    // then, so this ends as denied too.
    if (!allowed || !mounted())
        co_return AlertEnableResult::denied;
    // Read after the awaits, so that a change made during the permission request is not
    // overwritten.
    QList<Prayer> enabled = state().enabled;
    if (!enabled.contains(prayer))
        enabled.append(prayer);
    co_await publishEnabled(std::move(enabled));
    const bool exact = co_await service->canScheduleExact();
    co_return exact ? AlertEnableResult::enabled : AlertEnableResult::enabledButMayBeLate;
}

QCoro::Task<void> PrayerAlertsController::disable(Prayer prayer)
{
    auto guard = keepAlive();
    QList<Prayer> enabled = state().enabled;
    enabled.removeAll(prayer);
    co_await publishEnabled(std::move(enabled));
}

QCoro::Task<void> PrayerAlertsController::publishEnabled(QList<Prayer> enabled)
{
    const auto prefs = ref().read(sharedPreferencesProvider);
    // The names are collected before the list is moved into the state below.
    QStringList names;
    for (Prayer p : enabled)
        names << prayerKey(p);
    setState(state().copyWith({.enabled = std::move(enabled)}));
    co_await writePreferenceOrRestore<QStringList>(prefs, kEnabledKey, names, [this] { rebuild(); });
}

QCoro::Task<void> PrayerAlertsController::setStyle(AlertStyle style)
{
    auto guard = keepAlive();
    const auto prefs = ref().read(sharedPreferencesProvider);
    setState(state().copyWith({.style = style}));
    // Stored by name, which build() turns back into the value with byNameOrDefault.
    co_await writePreferenceOrRestore<QString>(prefs, kStyleKey, nameOf(style), [this] { rebuild(); });
}

QCoro::Task<void> PrayerAlertsController::setTone(AlertTone tone)
{
    auto guard = keepAlive();
    const auto prefs = ref().read(sharedPreferencesProvider);
    setState(state().copyWith({.tone = tone}));
    co_await writePreferenceOrRestore<QString>(prefs, kToneKey, nameOf(tone), [this] { rebuild(); });
}

}  // namespace velu
