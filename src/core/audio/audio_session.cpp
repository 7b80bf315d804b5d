#include "core/audio/audio_session.h"

namespace velu {
namespace {
AudioSessionSettings g_settings;
bool g_ready = false;
}  // namespace

void initBackgroundAudio(const AudioSessionSettings& settings)
{
    if (g_ready)
        return;
    g_settings = settings;
    g_ready = true;
}

bool backgroundAudioReady()
{
    return g_ready;
}

const AudioSessionSettings& backgroundAudioSettings()
{
    return g_settings;
}

}  // namespace velu
