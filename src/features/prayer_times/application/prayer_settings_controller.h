#pragma once

#include "core/state/state.h"
#include "features/prayer_times/domain/prayer_settings.h"

namespace velu {

// The user's calculation settings, stored as JSON under "prayer_settings". Lives as
// long as the scope.
class PrayerSettingsController : public Notifier<PrayerSettings> {
public:
    PrayerSettings build() override;
    // Publishes first, then writes and waits for the write.
    QCoro::Task<void> set(PrayerSettings settings);
};

inline const NotifierProvider<PrayerSettingsController> prayerSettingsProvider{"prayerSettingsProvider"};

}  // namespace velu
