#pragma once

#include <QString>

namespace velu {

// Settings of the background media session that plays recitations.
struct AudioSessionSettings {
    QString channelId = QStringLiteral("app.velu.velu.recitation");
    QString channelName = QStringLiteral("Recitation");
    QString notificationIcon = QStringLiteral("drawable/ic_stat_velu");
    bool ongoing = true;
    bool stopForegroundOnPause = true;
    int fastForwardSeconds = 10;
    int rewindSeconds = 10;
    bool resumeOnClick = true;
    bool showBadge = false;
    bool preloadArtwork = false;
};

// Initialises the background media session once per process. This desktop has
// no system media session to hand the settings to, so it is ready at once.
void initBackgroundAudio(const AudioSessionSettings& settings = {});

}  // namespace velu
