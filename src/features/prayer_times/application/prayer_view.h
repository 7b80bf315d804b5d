#pragma once

#include "core/state/errors.h"
#include "core/state/state.h"
#include "features/prayer_times/domain/place.h"
#include "features/prayer_times/domain/prayer_day.h"

#include <QDateTime>

#include <exception>
#include <optional>
#include <stdexcept>

namespace velu {

// Today has no prayer times at the place, for `cause`.
class NoPrayerTimesError : public Error {
public:
    NoPrayerTimesError(const char* what, NoTimesCause cause) : Error(what), m_cause(cause) {}
    NoTimesCause cause() const { return m_cause; }

private:
    NoTimesCause m_cause;
};

// What the prayer screen and the home page's next-prayer card show: today's
// day at the chosen place and the next prayer, as of `now` (UTC).
struct PrayerView {
    Place place;
    PrayerDay today;
    QDateTime now;
    // None after today's isha when tomorrow has no times at the place (the sun
    // does not rise or set there then): the next prayer is not known.
    std::optional<NextPrayer> next;
    // Why tomorrow has no times, when it has none.
    std::optional<NoTimesCause> tomorrowFails;

    friend bool operator==(const PrayerView&, const PrayerView&) = default;
};

// The clock's value every 60 s from the first listener on (the first after
// 60 s, not aligned to minute boundaries); stops when nobody listens.
extern const StreamProvider<QDateTime> minuteTickProvider;

// The view, or the failure of its computation, as one value: listeners hear of
// a failure too, which those of a provider that throws would not.
struct PrayerViewResult {
    std::optional<PrayerView> view;
    std::exception_ptr error;

    friend bool operator==(const PrayerViewResult&, const PrayerViewResult&) = default;
};

// Computed again on every minute tick and at once on a change of place,
// settings or clock; screens listen to it.
extern const Provider<PrayerViewResult> prayerViewResultProvider;

// None without a place. Throws LocationNotFoundException for a place whose
// zone the database lacks and NoPrayerTimesError for a day without times there.
extern const Provider<std::optional<PrayerView>> prayerViewProvider;

// The view computed at an instant; the provider's body.
PrayerView computePrayerView(const Place& place, const PrayerSettings& settings, const QDateTime& nowUtc);

// The prayer of today whose time is the last one not after now, unless that
// is sunrise; none before fajr and between sunrise and dhuhr.
std::optional<Prayer> currentPrayer(const PrayerDay& today, const QDateTime& now);

// Whether the row of `prayer` is marked next: it is the view's next prayer and
// falls today (after isha the next one is tomorrow's fajr: no row).
bool isNextRow(const PrayerView& view, Prayer prayer);

}  // namespace velu
