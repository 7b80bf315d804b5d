#pragma once

#include "core/state/state.h"
#include "features/zikr/data/zikr_repository.h"
#include "features/zikr/domain/zikr.h"

#include <QDateTime>
#include <QList>
#include <QSet>

#include <optional>

namespace velu {

// Today's state of one scheduled zikr that is due today.
struct ZikrTodayStatus {
    bool done = false;
    int remaining = 0;
    int total = 0;
    friend bool operator==(const ZikrTodayStatus&, const ZikrTodayStatus&) = default;
};

// Today's progress over the zikrs due today.
struct ZikrTodaySummary {
    int done = 0;
    int total = 0;
    friend bool operator==(const ZikrTodaySummary&, const ZikrTodaySummary&) = default;
};

// The days with a completion in the 40 days before the provider was first read,
// the run of completed days and the day it counts from.
struct MonthActivity {
    QSet<LocalDay> days;
    int run = 0;
    LocalDay today;
    friend bool operator==(const MonthActivity&, const MonthActivity&) = default;
};

// Every zikr by id, re-emitted after each change of the zikr tables.
extern const StreamProvider<QList<Zikr>> zikrsProvider;
// Completions of the 48 hours before the provider was first read (the window
// does not move while the application runs).
extern const StreamProvider<ZikrRepository::Completions> recentCompletionsProvider;
// None for a missing or unscheduled zikr and on a day it is not due.
extern const FutureProviderFamily<std::optional<ZikrTodayStatus>, qint64> todayStatusProvider;
// Over the zikrs with a status today; none when no zikr is due.
extern const FutureProvider<std::optional<ZikrTodaySummary>> todaySummaryProvider;
extern const StreamProvider<MonthActivity> monthActivityProvider;
// The clock's time every second while a counting screen listens.
extern const StreamProvider<QDateTime> sessionTickProvider;

// Today's status of `zikr` from its completions; none when unscheduled or not due today.
std::optional<ZikrTodayStatus> todayStatusOf(const Zikr& zikr, const ZikrRepository::Completions& completions,
                                             const QDateTime& now, const QTimeZone& zone);

// The activity of completion instants as seen in a zone from `today`.
MonthActivity monthActivityOf(const ZikrRepository::Completions& completions, const QTimeZone& zone,
                              const LocalDay& today);

}  // namespace velu
