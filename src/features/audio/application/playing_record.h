#pragma once

#include "core/state/state.h"

#include <optional>

namespace velu {

// What is being recited right now: the surah and, when known, the ayah.
struct PlayingRecord {
    std::optional<int> ayah;
    int surah = 0;
    friend bool operator==(const PlayingRecord&, const PlayingRecord&) = default;
};

// The recitation that is playing: the plan player's current track when a plan
// plays, else the single recitation when it plays; none otherwise. Reading it
// builds both drivers (and so the audio player).
extern const Provider<std::optional<PlayingRecord>> playingProvider;

}  // namespace velu
