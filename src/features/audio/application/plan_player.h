#pragma once

#include "core/state/state.h"

#include <optional>

namespace velu {

enum class PlanPlayerStatus { idle, downloading, loading, playing, paused, error };

struct PlanPlayerState {
    PlanPlayerStatus status = PlanPlayerStatus::idle;
    std::optional<QString> planId;
    friend bool operator==(const PlanPlayerState&, const PlanPlayerState&) = default;
};

// Playback and offline download of recitation plans. Until plans are built it
// stays idle; stop() ends playback and a running download and returns to idle.
class PlanPlayer : public Notifier<PlanPlayerState> {
public:
    PlanPlayerState build() override { return {}; }
    virtual QCoro::Task<void> stop();
};

inline const NotifierProvider<PlanPlayer> planPlayerProvider{"planPlayerProvider"};

}  // namespace velu
