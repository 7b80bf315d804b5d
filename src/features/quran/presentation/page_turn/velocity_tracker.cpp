#include "features/quran/presentation/page_turn/velocity_tracker.h"

#include <algorithm>
#include <cmath>

namespace velu {

void VelocityTracker::add(qint64 timeMs, double x)
{
    m_samples[m_next] = Sample{timeMs, x};
    m_next = (m_next + 1) % kCapacity;
    m_count = std::min(m_count + 1, kCapacity);
}

double VelocityTracker::velocity() const
{
    if (m_count < 2)
        return 0.0;
    // Newest first, in milliseconds before the newest sample (well-conditioned
    // sums for samples a millisecond apart).
    const Sample& newest = m_samples[(m_next + kCapacity - 1) % kCapacity];
    double t[kCapacity];
    double x[kCapacity];
    std::size_t n = 0;
    qint64 previous = newest.time;
    for (std::size_t i = 0; i < m_count; ++i) {
        const Sample& s = m_samples[(m_next + kCapacity - 1 - i) % kCapacity];
        const qint64 age = newest.time - s.time;
        if (age > kHorizonMs || previous - s.time > kStopGapMs)
            break;
        t[n] = -double(age);
        x[n] = s.x - newest.x;
        previous = s.time;
        ++n;
    }
    if (n < 2 || t[n - 1] == 0.0)
        return 0.0;

    double b = 0.0;
    if (n == 2) {
        b = (x[0] - x[1]) / (t[0] - t[1]);
    } else {
        // Normal equations of the quadratic fit, solved by Cramer's rule.
        double s0 = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0, r0 = 0, r1 = 0, r2 = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double ti = t[i];
            const double t2 = ti * ti;
            s0 += 1;
            s1 += ti;
            s2 += t2;
            s3 += t2 * ti;
            s4 += t2 * t2;
            r0 += x[i];
            r1 += x[i] * ti;
            r2 += x[i] * t2;
        }
        const double det = s0 * (s2 * s4 - s3 * s3) - s1 * (s1 * s4 - s3 * s2) + s2 * (s1 * s3 - s2 * s2);
        if (std::abs(det) < 1e-9) {
            // All samples at (nearly) one instant or on a degenerate spread: a line through the ends.
            b = (x[0] - x[n - 1]) / (t[0] - t[n - 1]);
        } else {
            b = (s0 * (r1 * s4 - s3 * r2) - r0 * (s1 * s4 - s3 * s2) + s2 * (s1 * r2 - r1 * s2)) / det;
        }
    }
    b *= 1000.0;
    if (!std::isfinite(b) || std::abs(b) < kMinFling)
        return 0.0;
    return std::clamp(b, -kMaxFling, kMaxFling);
}

}  // namespace velu
