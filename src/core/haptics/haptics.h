#pragma once

#include "core/haptics/counter_settings.h"

#include <memory>

namespace velu {

enum class HapticKind { tap, complete, milestone };
enum class HapticImpact { light, medium, heavy };

// The platform's impact motor. A desktop has none: the default does nothing;
// tests put a recorder in its place.
class HapticImpacts {
public:
    virtual ~HapticImpacts() = default;
    virtual QCoro::Task<void> impact(HapticImpact impact) = 0;
};

class NoHapticImpacts : public HapticImpacts {
public:
    QCoro::Task<void> impact(HapticImpact) override { co_return; }
};

inline const Provider<std::shared_ptr<HapticImpacts>> hapticImpactsProvider{
    "hapticImpactsProvider",
    [](Ref&) -> std::shared_ptr<HapticImpacts> { return std::make_shared<NoHapticImpacts>(); }};

class Haptics {
public:
    virtual ~Haptics() = default;
    // Completes once the pattern has played; an impact failure reaches the caller.
    virtual QCoro::Task<void> play(HapticKind kind) = 0;
};

// Plays the patterns at the strength it was built with.
class PlatformHaptics : public Haptics {
public:
    PlatformHaptics(HapticStrength strength, std::shared_ptr<HapticImpacts> impacts)
        : m_strength(strength), m_impacts(std::move(impacts))
    {
    }
    QCoro::Task<void> play(HapticKind kind) override;
    HapticStrength strength() const { return m_strength; }

private:
    HapticStrength m_strength;
    std::shared_ptr<HapticImpacts> m_impacts;
};

// Rebuilt whenever the counter settings change; read it at the moment of playing.
inline const Provider<std::shared_ptr<Haptics>> hapticsProvider{
    "hapticsProvider", [](Ref& ref) -> std::shared_ptr<Haptics> {
        return std::make_shared<PlatformHaptics>(ref.watch(counterSettingsProvider).strength,
                                                 ref.watch(hapticImpactsProvider));
    }};

}  // namespace velu
