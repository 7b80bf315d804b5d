/*
 * Turns zikr schedules into a list of dated reminders with numeric ids. For each day of the
 * window, planZikrReminders asks isActiveOn whether the zikr is due, works out what is left of the
 * target, and collects the clock times and prayer offsets that still lie ahead. Sorting comes
 * before the cut to the limit, since reminders are gathered zikr by zikr and not in time order.
 */
#include "features/zikr/domain/zikr_reminder_plan.h"

#include "core/time/time_zones.h"

#include <algorithm>

namespace velu {

namespace {

constexpr int kDays = 7;
constexpr qint64 kBandStart = 1'000'000'000;
constexpr qint64 kBandEnd = 1'999'999'999;

qint64 nonNegativeMod(qint64 a, qint64 b)
{
    const qint64 r = a % b;
    return r < 0 ? r + b : r;
}

}  // namespace

// The slot must stay within 0 to 99, or the id runs into the next day's range. Zikr 7 on epoch day
// 19,723 with slot 2 gives 1,000,000,000 + 70,000 + 2,300 + 2 = 1,000,072,302.
int zikrReminderId(qint64 zikrId, const LocalDay& day, int slot)
{
    return int(kBandStart + nonNegativeMod(zikrId, 100'000) * 10'000 + nonNegativeMod(day.epochDay(), 100) * 100
               + slot);
}

bool isZikrReminderId(qint64 id)
{
    return id >= kBandStart && id <= kBandEnd;
}

QList<PlannedZikrReminder> planZikrReminders(int limit, const QHash<qint64, QList<QDateTime>>& completions,
                                             const QDateTime& now, const PrayerTimesByDay& prayerTimes,
                                             const QList<Zikr>& zikrs, const QTimeZone& zone)
{
    const LocalDay today = localDay(now, zone);
    QList<PlannedZikrReminder> kept;
    for (const Zikr& zikr : zikrs) {
        if (!zikr.schedule)
            continue;
        const ZikrSchedule& s = *zikr.schedule;
        if (s.reminderMinutes.isEmpty() && s.prayerReminders.isEmpty())
            continue;
        const QList<QDateTime> done = completions.value(zikr.id);
        for (int i = 0; i < kDays; ++i) {
            const LocalDay day = today.plusDays(i);
            if (!s.isActiveOn(day))
                continue;
            // Completions count against today only: with timesPerDay 3 and one done, today has 2
            // remaining and each later due day 3.
            const int remaining =
                i == 0 ? std::max(0, s.timesPerDay - completionsOn(today, done, zone)) : s.timesPerDay;
            if (remaining == 0)
                continue;
            auto keep = [&](const QDateTime& at, int slot) {
                if (at.isValid() && at > now)
                    kept.append({at.toUTC(), zikrReminderId(zikr.id, day, slot), remaining, s.timesPerDay, zikr.id});
            };
            const QDate date = day.toDate();
            int slot = 0;
            for (int minute : s.reminderMinutes)
                keep(wallClockInstant(date, QTime(minute / 60, minute % 60), zone), slot++);
            const auto times = prayerTimes.constFind(day);
            for (const PrayerAnchor& anchor : s.prayerReminders) {
                // The slot is taken before the lookup, so a missing prayer time does not shift the
                // ids of the anchors after it.
                const int anchorSlot = slot++;
                if (times == prayerTimes.constEnd())
                    continue;
                const auto at = times->constFind(anchor.prayer);
                if (at != times->constEnd())
                    keep(at->addSecs(qint64(anchor.minutes) * 60), anchorSlot);
            }
        }
    }
    // A stable sort keeps reminders of the same instant in the order of zikrs and slots, so equal
    // input gives the same list after the cut.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const PlannedZikrReminder& a, const PlannedZikrReminder& b) { return a.atUtc < b.atUtc; });
    // A negative limit is raised to 0 and gives an empty list.
    if (kept.size() > limit)
        kept.resize(std::max(limit, 0));
    return kept;
}

}  // namespace velu
