#pragma once

#include "core/state/state.h"

namespace velu {

// The tawaf counter's session; the rounds done are 0..7.
struct TawafSession {
    int rounds = 0;
    friend bool operator==(const TawafSession&, const TawafSession&) = default;
};

// The counter screen drives it; until it exists the session stays at 0 rounds.
class TawafController : public Notifier<TawafSession> {
public:
    TawafSession build() override { return {}; }
};

inline const NotifierProvider<TawafController> tawafProvider{"tawafProvider"};

}  // namespace velu
