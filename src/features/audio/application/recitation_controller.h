#pragma once

#include "core/state/state.h"

#include <optional>

namespace velu {

enum class RecitationStatus { idle, loading, playing, paused, error };

// What the single recitation is doing, and for which surah and ayah.
struct RecitationState {
    RecitationStatus status = RecitationStatus::idle;
    std::optional<int> surah;
    std::optional<int> ayah;
    friend bool operator==(const RecitationState&, const RecitationState&) = default;
};

// The single recitation. Until the recitation feature drives the player this
// controller stays idle; stop() returns it to idle.
class RecitationController : public Notifier<RecitationState> {
public:
    RecitationState build() override { return {}; }
    virtual QCoro::Task<void> stop();
};

inline const NotifierProvider<RecitationController> recitationProvider{"recitationProvider"};

}  // namespace velu
