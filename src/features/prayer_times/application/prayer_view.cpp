/*
 * Keeps a view of today's prayers and the next one up to date while someone listens. A minute
 * tick, or a change of place, settings or clock, makes prayerViewResultProvider run
 * computePrayerView and store either the view or the exception it threw. prayerViewProvider
 * unwraps that result and throws the stored exception again for its own readers. The free
 * functions at the end answer which prayer is current and which row is next.
 */
#include "features/prayer_times/application/prayer_view.h"

#include "core/time/clock_provider.h"
#include "core/time/time_zones.h"
#include "features/prayer_times/application/place_controller.h"
#include "features/prayer_times/application/prayer_settings_controller.h"

#include <QTimer>

#include <memory>

namespace velu {

const StreamProvider<QDateTime> minuteTickProvider{"minuteTickProvider",
                                                   [](Ref& ref, StreamSink<QDateTime>& sink) {
                                                       const Clock clock = ref.watch(clockProvider);
                                                       auto timer = std::make_shared<QTimer>();
                                                       timer->setInterval(60 * 1000);
                                                       // The sink and clock are captured by value because
                                                       // the callback runs long after this function has
                                                       // returned.
                                                       QObject::connect(timer.get(), &QTimer::timeout,
                                                                        [sink, clock] { sink.add(clock()); });
                                                       timer->start();
                                                       // The captured pointer also keeps the timer alive:
                                                       // without it the last reference would go when this
                                                       // function returns, and no tick would come.
                                                       ref.onDispose([timer] { timer->stop(); });
                                                   },
                                                   AutoDispose};

PrayerView computePrayerView(const Place& place, const PrayerSettings& settings, const QDateTime& nowUtc)
{
    // The date is the place's, not the device's or UTC's: at 22:30 UTC on 1 May it is already 2
    // May in a zone three hours ahead.
    const QDate today = nowUtc.toTimeZone(timeZoneById(place.tz)).date();
    // A day without sunrise or sunset is left out: the first day may be a later one.
    const QList<PrayerDay> days = prayerDaysFrom(2, nowUtc, place, settings);
    if (days.isEmpty() || days[0].date.date() != today)
        throw NoPrayerTimesError("no prayer times at this place today", noTimesCause(today, place, settings));
    // Today's remaining prayers come first. Once they have passed, the search needs tomorrow's
    // day, and without one next stays empty.
    std::optional<NextPrayer> next = firstPrayerAfter(nowUtc, days[0]);
    if (!next && days.size() > 1)
        next = nextPrayer(nowUtc, days[0], days[1]);
    std::optional<NoTimesCause> tomorrowFails;
    if (days.size() < 2)
        tomorrowFails = noTimesCause(today.addDays(1), place, settings);
    return PrayerView{place, days[0], nowUtc, next, tomorrowFails};
}

const Provider<PrayerViewResult> prayerViewResultProvider{
    "prayerViewResultProvider",
    [](Ref& ref) -> PrayerViewResult {
        // The tick's value is ignored: watching it only triggers the recomputation, and the time
        // is taken from the clock below.
        ref.watch(minuteTickProvider);
        const std::optional<Place>& place = ref.watch(placeProvider);
        const Clock clock = ref.watch(clockProvider);
        const PrayerSettings settings = ref.watch(prayerSettingsProvider);
        // With neither view nor error set, prayerViewProvider returns none instead of throwing.
        if (!place) {
            return {};
        }
        try {
            return {computePrayerView(*place, settings, clock().toUTC()), nullptr};
        } catch (const std::exception&) {
            // Equality of results compares the exception object, not its message, so two separate
            // failures with the same cause are unequal.
            return {std::nullopt, std::current_exception()};
        }
    },
    AutoDispose};

const Provider<std::optional<PrayerView>> prayerViewProvider{"prayerViewProvider",
                                                             [](Ref& ref) -> std::optional<PrayerView> {
                                                                 const PrayerViewResult& result =
                                                                     ref.watch(prayerViewResultProvider);
                                                                 if (result.error) {
                                                                     std::rethrow_exception(result.error);
                                                                 }
                                                                 return result.view;
                                                             },
                                                             AutoDispose};

std::optional<Prayer> currentPrayer(const PrayerDay& today, const QDateTime& now)
{
    std::optional<Prayer> last;
    // Each prayer already reached replaces the one before, so the result depends on kAllPrayers
    // being in time order. With dhuhr at 12:30 and asr at 16:00, 13:00 gives dhuhr. Invalid times
    // are skipped.
    for (const Prayer prayer : kAllPrayers) {
        const QDateTime at = today.at(prayer);
        if (at.isValid() && at <= now) {
            last = prayer;
        }
    }
    // Sunrise has to take part in the loop so that it ends fajr; skipping it there would leave
    // fajr current until dhuhr.
    if (last == Prayer::sunrise) {
        return std::nullopt;
    }
    return last;
}

bool isNextRow(const PrayerView& view, Prayer prayer)
{
    // Comparing the instant as well keeps today's fajr row unmarked when the next prayer is
    // tomorrow's fajr.
    return view.next && view.next->prayer == prayer && view.next->atUtc == view.today.at(prayer);
}

}  // namespace velu
