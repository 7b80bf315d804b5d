#pragma once

#include "features/prayer_times/domain/prayer.h"
#include "features/prayer_times/domain/prayer_day.h"

#include <QDateTime>
#include <QList>

namespace velu {

// One prayer alert to schedule.
struct PlannedPrayerAlert {
    QDateTime atUtc;
    int id = 0;
    Prayer prayer = Prayer::fajr;  // never sunrise

    friend bool operator==(const PlannedPrayerAlert&, const PlannedPrayerAlert&) = default;
};

// The id of a prayer's alert on a calendar day: yyyymmdd · 10 + the prayer's
// index in Prayer order. Dates up to the year 9999 stay inside the prayer range.
int prayerAlertId(const QDate& date, Prayer prayer);

// The prayer alerts' own id range, 1..999,999,999; the zikr and occasion
// planners use ids outside it.
bool isPrayerAlertId(qint64 id);

// The enabled prayers (sunrise never) of the days, strictly after now, earliest
// first, at most `limit` of them. Each id comes from the day's calendar date at
// the place.
QList<PlannedPrayerAlert> planPrayerAlerts(int limit, const QList<PrayerDay>& days, const QList<Prayer>& enabled,
                                           const QDateTime& now);

}  // namespace velu
