#pragma once

#include "core/notifications/alert_style.h"

#include <QDateTime>
#include <QString>

namespace velu {

// One notification to raise, built by a planner. The facility keeps at most one
// pending notification per id, so scheduling an id again replaces it. Only the
// id, the instant, the title and the body reach the toast here; style, tone and
// the channel travel along for platforms that use them.
struct PlannedNotification {
    int id = 0;
    QDateTime at;  // any zone; scheduled at its UTC instant
    QString title;
    QString body;
    AlertStyle style = AlertStyle::soundAndVibrate;
    AlertTone tone = AlertTone::tune;
    QString channelName;    // localised group name, "Prayer times"
    QString channelPrefix;  // "prayer", "occasion" or "zikr"

    friend bool operator==(const PlannedNotification&, const PlannedNotification&) = default;
};

}  // namespace velu
