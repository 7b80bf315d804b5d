#pragma once

#include "core/notifications/app_notifications.h"
#include "core/prefs/preference_store.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace velu {

// One planner's share of the notification ids: the preference key of the list it
// handed over last and the range its ids lie in. Ids outside the range belong to
// another planner and are never touched.
struct PlannerIds {
    QString key;
    std::function<bool(qint64)> inRange;
};

// The decimal ids of the stored list that lie in the planner's range; entries
// that are no decimal integer are skipped.
QList<int> storedPlannerIds(const PreferenceStore& prefs, const PlannerIds& ids);

// Brings a planner's pending notifications in line with its new plan: cancels,
// one after the other, each stored id of its range that the plan lacks; hands
// every planned notification to the service again, in plan order; and only when
// every call has succeeded stores the ids it scheduled. A notification whose
// instant is no longer in the future when its turn comes (by `now`, or refused
// by the facility for that reason) is skipped and the others go on. Any other
// failure ends the call and leaves the stored list as it was.
QCoro::Task<void> applyPlan(AppNotificationsPtr service, PreferenceStorePtr prefs, PlannerIds ids,
                            QList<PlannedNotification> plan, std::function<QDateTime()> now);

}  // namespace velu
