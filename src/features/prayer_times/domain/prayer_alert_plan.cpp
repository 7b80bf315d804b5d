/*
 * Builds the list of coming prayer alerts and gives each an id computed from its date and prayer,
 * so planning the same day again yields the same ids.
 */
#include "features/prayer_times/domain/prayer_alert_plan.h"

#include <algorithm>

namespace velu {

int prayerAlertId(const QDate& date, Prayer prayer)
{
    // Maghrib (index 4) on 9 March 2025 gives 202500000 + 3000 + 90 + 4 = 202503094.
    return date.year() * 100000 + date.month() * 1000 + date.day() * 10 + static_cast<int>(prayer);
}

bool isPrayerAlertId(qint64 id)
{
    return id >= 1 && id <= 999'999'999;
}

QList<PlannedPrayerAlert> planPrayerAlerts(int limit, const QList<PrayerDay>& days, const QList<Prayer>& enabled,
                                           const QDateTime& now)
{
    const QDateTime nowUtc = now.toUTC();
    QList<PlannedPrayerAlert> kept;
    for (const PrayerDay& day : days) {
        for (Prayer prayer : kAllPrayers) {
            if (prayer == Prayer::sunrise || !enabled.contains(prayer) || !day.times.contains(prayer))
                continue;
            const QDateTime at = day.at(prayer).toUTC();
            if (at > nowUtc)
                kept.append(PlannedPrayerAlert{at, prayerAlertId(day.date.date(), prayer), prayer});
        }
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const PlannedPrayerAlert& a, const PlannedPrayerAlert& b) { return a.atUtc < b.atUtc; });
    // The cut follows the sort, so the earliest alerts survive; a negative limit leaves none.
    if (kept.size() > limit)
        kept.resize(std::max(limit, 0));
    return kept;
}

}  // namespace velu
