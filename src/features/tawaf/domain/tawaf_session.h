#pragma once

#include <algorithm>

namespace velu {

// The tawaf counter: the rounds walked, 0..7.
struct TawafSession {
    static constexpr int kRounds = 7;

    int rounds = 0;

    TawafSession next() const { return {std::min(rounds + 1, kRounds)}; }
    TawafSession undo() const { return {std::max(rounds - 1, 0)}; }
    // A stored count outside 0..7 (edited by hand, or from another version) clamped.
    TawafSession normalized() const { return {std::clamp(rounds, 0, kRounds)}; }
    bool isComplete() const { return rounds >= kRounds; }

    friend bool operator==(const TawafSession&, const TawafSession&) = default;
};

}  // namespace velu
