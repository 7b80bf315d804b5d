#pragma once

#include <QtGlobal>

#include <array>
#include <cstddef>

namespace velu {

// The horizontal velocity of a pointer at the end of a drag, from its recent
// positions: a least-squares fit of x(t) = a + b·t + c·t² over the samples of
// the last 100 ms (a line with two samples), read at the newest sample. A
// pause of more than 40 ms between samples counts as the pointer having
// stopped, so only the movement after it counts.
class VelocityTracker {
public:
    static constexpr qint64 kHorizonMs = 100;
    static constexpr qint64 kStopGapMs = 40;
    // Below this a release is no fling (pixels per second); above the maximum
    // the velocity is capped.
    static constexpr double kMinFling = 50.0;
    static constexpr double kMaxFling = 8000.0;

    void reset() { m_count = 0; }
    void add(qint64 timeMs, double x);

    // Pixels per second, 0 when the movement was no fling.
    double velocity() const;

private:
    struct Sample {
        qint64 time = 0;
        double x = 0;
    };
    static constexpr std::size_t kCapacity = 20;

    std::array<Sample, kCapacity> m_samples{};
    std::size_t m_next = 0;
    std::size_t m_count = 0;
};

}  // namespace velu
