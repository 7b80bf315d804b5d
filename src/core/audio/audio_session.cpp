/*
 * Ignores the settings it is given, so repeated calls change nothing.
 */
#include "core/audio/audio_session.h"

namespace velu {

void initBackgroundAudio(const AudioSessionSettings&) {}

}  // namespace velu
