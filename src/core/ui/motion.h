#pragma once

namespace velu {

// The application-wide reduced-motion switch: when on, every animation of the
// application ends at once. Starts on when VELU_REDUCED_MOTION=1 (tests) or,
// on Windows, when the system turns client-area animations off.
bool reducedMotion();
void setReducedMotion(bool on);

// `ms`, or 0 while motion is reduced. Animations take their duration from here.
int motionDuration(int ms);

}  // namespace velu
