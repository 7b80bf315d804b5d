#include "core/audio/audio_session.h"

namespace velu {
namespace {
bool g_ready = false;
}  // namespace

void initBackgroundAudio(const AudioSessionSettings&)
{
    g_ready = true;
}

bool backgroundAudioReady()
{
    return g_ready;
}

}  // namespace velu
