#pragma once

#include "core/prefs/stored_value.h"
#include "core/state/state.h"

#include <QString>

#include <optional>

namespace velu {

enum class HapticStrength { off, light, medium, strong };

QString hapticStrengthName(HapticStrength strength);
// The strength of a stored name; anything else reads as light.
HapticStrength hapticStrengthByNameOrDefault(const std::optional<QString>& name);

// The counter's four feedback choices.
struct CounterSettings {
    HapticStrength strength = HapticStrength::light;
    bool milestone = true;
    bool keepAwake = true;
    bool chime = true;

    CounterSettings copyWith(std::optional<HapticStrength> strength = std::nullopt,
                             std::optional<bool> milestone = std::nullopt, std::optional<bool> keepAwake = std::nullopt,
                             std::optional<bool> chime = std::nullopt) const
    {
        return {strength.value_or(this->strength), milestone.value_or(this->milestone),
                keepAwake.value_or(this->keepAwake), chime.value_or(this->chime)};
    }
    friend bool operator==(const CounterSettings&, const CounterSettings&) = default;
};

// Loads the four keys once; each setter publishes first, then writes. A failed
// write fails the setter after the state was published (no roll-back).
class CounterSettingsController : public Notifier<CounterSettings> {
public:
    CounterSettings build() override;
    QCoro::Task<void> setStrength(HapticStrength strength);
    QCoro::Task<void> setMilestone(bool value);
    QCoro::Task<void> setKeepAwake(bool value);
    QCoro::Task<void> setChime(bool value);
};

inline const NotifierProvider<CounterSettingsController> counterSettingsProvider{"counterSettingsProvider"};

}  // namespace velu
