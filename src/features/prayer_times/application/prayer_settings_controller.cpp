/*
 * Decodes the calculation settings from the preference store and, on a change, publishes the new
 * value before writing it.
 */
#include "features/prayer_times/application/prayer_settings_controller.h"

#include "core/prefs/preference_store.h"

namespace velu {

namespace {
const QString kKey = QStringLiteral("prayer_settings");
}  // namespace

PrayerSettings PrayerSettingsController::build()
{
    return decodePrayerSettings(ref().watch(sharedPreferencesProvider)->getString(kKey));
}

QCoro::Task<void> PrayerSettingsController::set(PrayerSettings settings)
{
    auto guard = keepAlive();
    auto prefs = ref().read(sharedPreferencesProvider);
    // Encoded before the move below, which leaves the parameter unfit for reading.
    const QString encoded = encodePrayerSettings(settings);
    setState(std::move(settings));
    co_await prefs->setString(kKey, encoded);
}

}  // namespace velu
