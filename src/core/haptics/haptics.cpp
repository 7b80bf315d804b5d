/*
 * Turns a haptic kind into one or two awaited impacts; off ends it before any, and only a tap
 * varies with the other strengths.
 */
#include "core/haptics/haptics.h"

#include <QTimer>

#include <qcorotimer.h>

namespace velu {

QCoro::Task<void> PlatformHaptics::play(HapticKind kind)
{
    if (m_strength == HapticStrength::off)
        co_return;
    // A copy of its own keeps the impacts alive across the waits, even if this object is let go
    // meanwhile.
    auto impacts = m_impacts;
    switch (kind) {
    case HapticKind::tap: {
        const HapticImpact impact = m_strength == HapticStrength::light    ? HapticImpact::light
                                    : m_strength == HapticStrength::medium ? HapticImpact::medium
                                                                           : HapticImpact::heavy;
        co_await impacts->impact(impact);
        break;
    }
    case HapticKind::complete:
        co_await impacts->impact(HapticImpact::heavy);
        break;
    case HapticKind::milestone: {
        co_await impacts->impact(HapticImpact::heavy);
        QTimer pause;
        pause.setSingleShot(true);
        // 110 ms set the two impacts apart, so they are felt as two.
        pause.start(110);
        co_await pause;
        co_await impacts->impact(HapticImpact::heavy);
        break;
    }
    }
}

}  // namespace velu
