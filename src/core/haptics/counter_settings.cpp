/*
 * Maps the counter's feedback settings to stored preferences and back. build() reads all of them
 * at once; each setter publishes a changed copy of the state, then awaits the write of its own key
 * and hands that write a callback that calls rebuild().
 */
#include "core/haptics/counter_settings.h"

#include "core/prefs/preference_store.h"

namespace velu {
namespace {
// These keys name values already stored: under a changed key the saved choice is not found and the
// default applies.
const QString kStrength = QStringLiteral("counter_haptics");
const QString kMilestone = QStringLiteral("counter_milestone");
const QString kKeepAwake = QStringLiteral("counter_keep_awake");
const QString kChime = QStringLiteral("counter_chime");
}  // namespace

// The names are what the store holds, so they have to stay as they are for saved choices to be
// read back.
QString hapticStrengthName(HapticStrength strength)
{
    switch (strength) {
    case HapticStrength::off:
        return QStringLiteral("off");
    case HapticStrength::light:
        return QStringLiteral("light");
    case HapticStrength::medium:
        return QStringLiteral("medium");
    case HapticStrength::strong:
        return QStringLiteral("strong");
    }
    // Reached only by a value outside the enum; light is the fallback here as in the reverse
    // lookup.
    return QStringLiteral("light");
}

HapticStrength hapticStrengthByNameOrDefault(const std::optional<QString>& name)
{
    for (auto s : {HapticStrength::off, HapticStrength::light, HapticStrength::medium, HapticStrength::strong}) {
        // Compares with the very names that are written, so both directions stay in step. The
        // match is exact: "Strong" reads as light.
        if (name && *name == hapticStrengthName(s))
            return s;
    }
    return HapticStrength::light;
}

CounterSettings CounterSettingsController::build()
{
    const auto& prefs = ref().read(sharedPreferencesProvider);
    CounterSettings s;
    s.strength = hapticStrengthByNameOrDefault(prefs->getString(kStrength));
    // A key never written counts as on, like the defaults of CounterSettings.
    s.milestone = prefs->getBool(kMilestone).value_or(true);
    s.keepAwake = prefs->getBool(kKeepAwake).value_or(true);
    s.chime = prefs->getBool(kChime).value_or(true);
    return s;
}

QCoro::Task<void> CounterSettingsController::setStrength(HapticStrength strength)
{
    // Held until the coroutine ends, since the callback given to the write uses this controller.
    auto guard = keepAlive();
    setState(state().copyWith(strength));
    auto prefs = ref().read(sharedPreferencesProvider);
    co_await writePreferenceOrRestore<QString>(prefs, kStrength, hapticStrengthName(strength), [this] { rebuild(); });
}

QCoro::Task<void> CounterSettingsController::setMilestone(bool value)
{
    auto guard = keepAlive();
    // copyWith() goes by position, and nullopt keeps a field: here only the second, milestone,
    // changes.
    setState(state().copyWith(std::nullopt, value));
    auto prefs = ref().read(sharedPreferencesProvider);
    co_await writePreferenceOrRestore<bool>(prefs, kMilestone, value, [this] { rebuild(); });
}

QCoro::Task<void> CounterSettingsController::setKeepAwake(bool value)
{
    auto guard = keepAlive();
    setState(state().copyWith(std::nullopt, std::nullopt, value));
    auto prefs = ref().read(sharedPreferencesProvider);
    co_await writePreferenceOrRestore<bool>(prefs, kKeepAwake, value, [this] { rebuild(); });
}

QCoro::Task<void> CounterSettingsController::setChime(bool value)
{
    auto guard = keepAlive();
    setState(state().copyWith(std::nullopt, std::nullopt, std::nullopt, value));
    auto prefs = ref().read(sharedPreferencesProvider);
    co_await writePreferenceOrRestore<bool>(prefs, kChime, value, [this] { rebuild(); });
}

}  // namespace velu
