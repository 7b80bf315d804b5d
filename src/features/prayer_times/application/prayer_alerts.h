#pragma once

#include "core/notifications/alert_style.h"
#include "core/state/state.h"
#include "features/prayer_times/domain/prayer.h"

#include <QList>

#include <optional>

namespace velu {

struct PrayerAlertsChanges;

// Which prayers raise an alert, and how.
struct PrayerAlertsState {
    // Insertion-ordered set; loaded from storage it holds no sunrise and starts in
    // Prayer order.
    QList<Prayer> enabled;
    AlertStyle style = AlertStyle::soundAndVibrate;
    AlertTone tone = AlertTone::tune;  // azan is never held

    PrayerAlertsState copyWith(const PrayerAlertsChanges& changes) const;
    friend bool operator==(const PrayerAlertsState&, const PrayerAlertsState&) = default;
};

struct PrayerAlertsChanges {
    std::optional<QList<Prayer>> enabled;
    std::optional<AlertStyle> style;
    std::optional<AlertTone> tone;
};

// The outcome of switching one prayer's alert on.
enum class AlertEnableResult { enabled, enabledButMayBeLate, denied };

// The alert settings, under "prayer_alerts", "prayer_alert_style" and
// "prayer_alert_tone". Absent or unknown stored values read as the defaults.
// Every setter publishes, then writes (writePreference): a failed write
// throws PreferenceWriteError to the caller, with the new value left shown.
class PrayerAlertsController : public Notifier<PrayerAlertsState> {
public:
    PrayerAlertsState build() override;

    // Asks for notification permission when needed; denied changes nothing. Fails
    // with the notification service's error before anything changes.
    QCoro::Task<AlertEnableResult> enable(Prayer prayer);
    QCoro::Task<void> disable(Prayer prayer);
    QCoro::Task<void> setStyle(AlertStyle style);
    QCoro::Task<void> setTone(AlertTone tone);

private:
    QCoro::Task<void> publishEnabled(QList<Prayer> enabled);
};

inline const NotifierProvider<PrayerAlertsController> prayerAlertsProvider{"prayerAlertsProvider"};

}  // namespace velu
