#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>
#include <utility>

namespace velu {

// Stored by index: read 0, listen 1.
enum class QuranActivityKind { read = 0, listen = 1 };

// The moment's calendar date in its own time zone (the clock gives local
// time, so the device's day), as "YYYY-MM-DD", the year padded to four digits.
QString activityDay(const QDateTime& moment);

// Meters one kind of activity as intervals between events. Every update
// closes the running interval (credited to the key reported when it opened)
// and opens the next; an update with no key only closes. One event credits at
// most `cap`. Lengths come from epoch milliseconds, so a change of the clock's
// UTC offset adds or loses nothing.
class ActivityMeter {
public:
    using Duration = std::chrono::milliseconds;

    explicit ActivityMeter(Duration cap) : m_cap(cap) {}

    // The closed interval (its key and capped length), or none when nothing
    // was running or the clock did not move forward.
    std::optional<std::pair<int, Duration>> update(std::optional<int> key, const QDateTime& now);

    Duration cap() const { return m_cap; }
    std::optional<int> runningKey() const { return m_key; }

private:
    Duration m_cap;
    std::optional<int> m_key;
    std::optional<QDateTime> m_start;
};

// Today's and all-time reading and listening time.
struct QuranTime {
    std::chrono::milliseconds readToday{0};
    std::chrono::milliseconds listenToday{0};
    std::chrono::milliseconds readTotal{0};
    std::chrono::milliseconds listenTotal{0};

    friend bool operator==(const QuranTime&, const QuranTime&) = default;
};

}  // namespace velu
