/*
 * Keeps three display settings in step with the preference store. build() reads them all, and each
 * setter publishes its new state first and then awaits the write, so watchers see the change
 * without waiting for storage. The setters share one pattern and touch one key each.
 */
#include "features/translations/application/translation_settings_controller.h"

#include "core/prefs/preference_store.h"
#include "core/prefs/stored_value.h"

namespace velu {

namespace {
const QString kPack = QStringLiteral("translation_pack");
const QString kMode = QStringLiteral("translation_mode");
const QString kShown = QStringLiteral("translation_on");
}  // namespace

TranslationSettings TranslationSettingsController::build()
{
    const PreferenceStorePtr prefs = ref().watch(sharedPreferencesProvider);
    TranslationSettings settings;
    settings.packKey = prefs->getString(kPack);
    settings.mode = translationModeByNameOrDefault(prefs->getString(kMode));
    // Only a stored false hides translations; a missing value counts as shown.
    settings.shown = prefs->getBool(kShown).value_or(true);
    return settings;
}

QCoro::Task<void> TranslationSettingsController::setPack(std::optional<QString> key)
{
    // Held until the coroutine ends, because the callback given to the write still uses this after
    // the suspension.
    auto guard = keepAlive();
    // The key is wrapped in a function so that "set to none" differs from "leave as it is", which
    // the other setters express with {}.
    setState(state().copyWith([key] { return key; }));
    const PreferenceStorePtr prefs = ref().read(sharedPreferencesProvider);
    if (key)
        co_await writePreferenceOrRestore<QString>(prefs, kPack, *key, [this] { rebuild(); });
    else
        co_await writePreferenceOrRestore<QString>(prefs, kPack, std::nullopt, [this] { rebuild(); });
}

QCoro::Task<void> TranslationSettingsController::setMode(TranslationMode mode)
{
    auto guard = keepAlive();
    setState(state().copyWith({}, mode));
    const PreferenceStorePtr prefs = ref().read(sharedPreferencesProvider);
    co_await writePreferenceOrRestore<QString>(prefs, kMode, translationModeName(mode), [this] { rebuild(); });
}

QCoro::Task<void> TranslationSettingsController::setShown(bool shown)
{
    auto guard = keepAlive();
    setState(state().copyWith({}, std::nullopt, shown));
    const PreferenceStorePtr prefs = ref().read(sharedPreferencesProvider);
    co_await writePreferenceOrRestore<bool>(prefs, kShown, shown, [this] { rebuild(); });
}

}  // namespace velu
