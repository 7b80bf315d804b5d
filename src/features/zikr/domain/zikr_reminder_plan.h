#pragma once

#include "features/prayer_times/domain/prayer.h"
#include "features/zikr/domain/zikr.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QTimeZone>

namespace velu {

// One reminder the planner wants raised.
struct PlannedZikrReminder {
    QDateTime atUtc;
    int id = 0;
    int remaining = 0;
    int total = 0;
    qint64 zikrId = 0;
    friend bool operator==(const PlannedZikrReminder&, const PlannedZikrReminder&) = default;
};

using PrayerTimesByDay = QHash<LocalDay, QMap<Prayer, QDateTime>>;

// 1,000,000,000 + (zikr id mod 100,000)·10,000 + (epoch day mod 100)·100 + slot.
int zikrReminderId(qint64 zikrId, const LocalDay& day, int slot);
// The zikr reminders' band: 1,000,000,000 ..= 1,999,999,999.
bool isZikrReminderId(qint64 id);

// The reminders of today and the next six days in the device zone, strictly
// after `now`, the earliest `limit` of them in time order. Clock reminders
// take the zone's wall clock (wallClockInstant: a time in a daylight-saving
// gap moves forward by the gap, one in the repeated hour takes its first
// instant); prayer anchors the prayer of the same date in
// `prayerTimes` (none there: the anchor is skipped). A day whose target is
// already met gets none.
QList<PlannedZikrReminder> planZikrReminders(int limit, const QHash<qint64, QList<QDateTime>>& completions,
                                             const QDateTime& now, const PrayerTimesByDay& prayerTimes,
                                             const QList<Zikr>& zikrs, const QTimeZone& zone);

}  // namespace velu
