/*
 * Feeds the screens with today's progress, the month's activity and a one-second tick. Two streams
 * over the repository, the zikrs and their recent completions, are joined with the device zone to
 * give the status of one zikr or the summary of those due today, both through todayStatusOf. The
 * month's activity has a longer query of its own, which can start only after the zone is known.
 * Days are local days in the device zone, while instants are compared in UTC.
 */
#include "features/zikr/application/zikr_today.h"

#include "core/state/await_value.h"
#include "core/time/clock_provider.h"
#include "core/time/device_zone.h"
#include "data/db/watch_stream.h"

#include <QTimer>

#include <algorithm>

namespace velu {

namespace {

constexpr qint64 kRecentSeconds = 172'800;
// 40 days of 86'400 seconds.
constexpr qint64 kMonthSeconds = 3'456'000;

}  // namespace

const StreamProvider<QList<Zikr>> zikrsProvider{
    "zikrsProvider", [](Ref& ref, StreamSink<QList<Zikr>>& sink) {
        const ZikrRepositoryPtr repository = ref.watch(zikrRepositoryProvider);
        keepWatch(ref, repository->watchAll([sink](const QList<Zikr>& zikrs) { sink.add(zikrs); },
                                            [sink](std::exception_ptr e) { sink.addError(e); }));
    }};

const StreamProvider<ZikrRepository::Completions> recentCompletionsProvider{
    "recentCompletionsProvider", [](Ref& ref, StreamSink<ZikrRepository::Completions>& sink) {
        const ZikrRepositoryPtr repository = ref.watch(zikrRepositoryProvider);
        // Only the lower bound is fixed here, so completions added later still reach the stream.
        // The clock is read and not watched, so that it does not restart the query.
        const QDateTime since = ref.read(clockProvider)().toUTC().addSecs(-kRecentSeconds);
        keepWatch(ref, repository->watchCompletionsSince(
                           since, [sink](const ZikrRepository::Completions& c) { sink.add(c); },
                           [sink](std::exception_ptr e) { sink.addError(e); }));
    }};

// Both the due day and the count depend on the zone: at 22:30 UTC a device at UTC+3 is already at
// 01:30 of the next date, and the schedule is asked about that date.
std::optional<ZikrTodayStatus> todayStatusOf(const Zikr& zikr, const ZikrRepository::Completions& completions,
                                             const QDateTime& now, const QTimeZone& zone)
{
    if (!zikr.schedule || !zikr.schedule->isActiveOn(localDay(now, zone)))
        return std::nullopt;
    // A zikr without completions has no entry, and value() then gives an empty list. With three
    // times a day and one left, the result is not done, 1 remaining, 3 in total.
    const int remaining = remainingToday(*zikr.schedule, completions.value(zikr.id), now, zone);
    return ZikrTodayStatus{remaining == 0, remaining, zikr.schedule->timesPerDay};
}

const FutureProviderFamily<std::optional<ZikrTodayStatus>, qint64> todayStatusProvider{
    "todayStatusProvider",
    [](Ref& ref, const qint64& zikrId) -> QCoro::Task<std::optional<ZikrTodayStatus>> {
        // Copied before the first co_await: the coroutine keeps just the reference, and what it
        // refers to may be gone when the coroutine resumes.
        const qint64 id = zikrId;
        // Watched first, so that any of the three changing builds this again.
        ref.watch(zikrsProvider);
        ref.watch(deviceZoneProvider);
        ref.watch(recentCompletionsProvider);
        const QDateTime now = ref.read(clockProvider)().toUTC();
        // Taken now so that the code after the first suspension works with the scope and no longer
        // needs ref.
        Scope& scope = ref.scope();
        const QList<Zikr> zikrs = co_await awaitValue(scope, zikrsProvider);
        // The iterator stays valid over the awaits below because the list is a constant local of
        // this coroutine.
        const auto zikr = std::find_if(zikrs.begin(), zikrs.end(), [id](const Zikr& z) { return z.id == id; });
        // Answered before the zone and the completions are awaited, so a zikr without a schedule
        // does not wait for them or fail with them.
        if (zikr == zikrs.end() || !zikr->schedule)
            co_return std::nullopt;
        const QTimeZone zone = co_await awaitValue(scope, deviceZoneProvider);
        const ZikrRepository::Completions completions = co_await awaitValue(scope, recentCompletionsProvider);
        co_return todayStatusOf(*zikr, completions, now, zone);
    },
    AutoDispose};

// One pass over the zikrs from the same three sources as each status, so a
// large collection costs no provider per zikr.
const FutureProvider<std::optional<ZikrTodaySummary>> todaySummaryProvider{
    "todaySummaryProvider",
    [](Ref& ref) -> QCoro::Task<std::optional<ZikrTodaySummary>> {
        ref.watch(zikrsProvider);
        ref.watch(deviceZoneProvider);
        ref.watch(recentCompletionsProvider);
        const QDateTime now = ref.read(clockProvider)().toUTC();
        Scope& scope = ref.scope();
        const QList<Zikr> zikrs = co_await awaitValue(scope, zikrsProvider);
        const auto scheduled = [](const Zikr& z) { return bool(z.schedule); };
        // Also true for an empty list. As with a single status, the answer comes without waiting
        // for the zone or the completions.
        if (std::none_of(zikrs.begin(), zikrs.end(), scheduled))
            co_return std::nullopt;
        const QTimeZone zone = co_await awaitValue(scope, deviceZoneProvider);
        const ZikrRepository::Completions completions = co_await awaitValue(scope, recentCompletionsProvider);
        ZikrTodaySummary summary;
        for (const Zikr& zikr : zikrs) {
            // Zikrs without a status count in neither number: of five zikrs with one unscheduled
            // and one not due today, two finished ones give 2 of 3.
            const std::optional<ZikrTodayStatus> status = todayStatusOf(zikr, completions, now, zone);
            if (!status)
                continue;
            ++summary.total;
            if (status->done)
                ++summary.done;
        }
        // Reached when there are schedules but none of them is due today; callers get none and not
        // a summary of 0 of 0.
        if (summary.total == 0)
            co_return std::nullopt;
        co_return summary;
    },
    AutoDispose};

// The completions of all zikrs are merged into one set of local days, so three completions on the
// same day, of one zikr or of several, count as one day. The run is then worked out from that set
// and `today`.
MonthActivity monthActivityOf(const ZikrRepository::Completions& completions, const QTimeZone& zone,
                              const LocalDay& today)
{
    MonthActivity activity;
    activity.today = today;
    for (const QList<QDateTime>& instants : completions) {
        for (const QDateTime& at : instants)
            activity.days.insert(localDay(at, zone));
    }
    activity.run = zikrStreak(activity.days, today);
    return activity;
}

const StreamProvider<MonthActivity> monthActivityProvider{
    "monthActivityProvider", [](Ref& ref, StreamSink<MonthActivity>& sink) {
        const ZikrRepositoryPtr repository = ref.watch(zikrRepositoryProvider);
        const Clock clock = ref.read(clockProvider);
        // The query starts later, in a coroutine, but disposal has to be registered now. Both
        // share this holder: it is empty at first, and cancel() reaches the query once it has been
        // put in.
        auto kept = std::make_shared<QueryWatch>();
        ref.onDispose([kept] { kept->cancel(); });
        // Captures nothing and takes its values as parameters, because parameters are copied into
        // the coroutine while captures would stay in the lambda object, which is gone when this
        // builder returns.
        auto start = [](Scope& scope, StreamSink<MonthActivity> sink, ZikrRepositoryPtr repository, Clock clock,
                        std::shared_ptr<QueryWatch> kept) -> QCoro::Task<void> {
            const QTimeZone zone = co_await awaitValue(scope, deviceZoneProvider);
            // If the provider was disposed during the wait, the holder has already been cancelled,
            // and a query started now would have nobody to cancel it.
            if (!sink.active())
                co_return;
            const QDateTime now = clock().toUTC();
            // Fixed for the life of the query, so each emission counts its run from the same day
            // as the start of the window.
            const LocalDay today = localDay(now, zone);
            *kept = repository->watchCompletionsSince(
                now.addSecs(-kMonthSeconds),
                [sink, zone, today](const ZikrRepository::Completions& c) {
                    sink.add(monthActivityOf(c, zone, today));
                },
                [sink](std::exception_ptr e) { sink.addError(e); });
        };
        // Wraps the whole start, so that an error in awaiting the zone or in opening the query
        // becomes an error of the stream. Errors of the running query take the other way, through
        // its own error callback.
        auto failOnError = [](QCoro::Task<void> task, StreamSink<MonthActivity> sink) -> QCoro::Task<void> {
            try {
                co_await std::move(task);
            } catch (...) {
                sink.addError(std::current_exception());
            }
        };
        // The stream starts once the device zone is known; its failure is the stream's.
        spawn(failOnError(start(ref.scope(), sink, repository, clock, kept), sink),
              QStringLiteral("monthActivityProvider"));
    }};

const StreamProvider<QDateTime> sessionTickProvider{"sessionTickProvider",
                                                    [](Ref& ref, StreamSink<QDateTime>& sink) {
                                                        const Clock clock = ref.watch(clockProvider);
                                                        // The dispose callback holds the shared pointer and
                                                        // so keeps the timer alive after this builder
                                                        // returns. The first value comes after one second,
                                                        // as nothing is emitted at the start.
                                                        auto timer = std::make_shared<QTimer>();
                                                        timer->setInterval(1000);
                                                        QObject::connect(timer.get(), &QTimer::timeout,
                                                                         [sink, clock] { sink.add(clock()); });
                                                        timer->start();
                                                        ref.onDispose([timer] { timer->stop(); });
                                                    },
                                                    AutoDispose};

}  // namespace velu
