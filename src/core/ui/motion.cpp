/*
 * Keeps one flag for the whole process, which turns the durations passed through motionDuration to
 * 0 while it is set.
 */
#include "core/ui/motion.h"

#include <QString>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace velu {
namespace {

bool platformAsksForReducedMotion()
{
    if (qEnvironmentVariable("VELU_REDUCED_MOTION") == QLatin1String("1"))
        return true;
#ifdef Q_OS_WIN
    BOOL animations = TRUE;
    // If the query fails, motion stays on.
    if (SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0))
        return !animations;
#endif
    return false;
}

bool& reducedSlot()
{
    // Detected once, at the first access; afterwards only setReducedMotion changes it.
    static bool reduced = platformAsksForReducedMotion();
    return reduced;
}

}  // namespace

bool reducedMotion()
{
    return reducedSlot();
}

void setReducedMotion(bool on)
{
    reducedSlot() = on;
}

int motionDuration(int ms)
{
    return reducedMotion() ? 0 : ms;
}

}  // namespace velu
