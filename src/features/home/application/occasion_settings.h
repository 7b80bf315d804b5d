#pragma once

#include "core/prefs/stored_value.h"

#include <QDate>
#include <QString>

#include <optional>

namespace velu {

struct OccasionRemindersSpec {
    using Value = bool;
    using Stored = bool;
    static QString key() { return QStringLiteral("occasion_reminders"); }
    static Value decode(const std::optional<bool>& stored) { return stored.value_or(true); }
    static std::optional<bool> encode(const Value& on) { return on; }
    static constexpr WriteOrder order = WriteOrder::publishThenWrite;
};

// The occasion-reminder switch, "occasion_reminders"; on unless stored off.
class OccasionRemindersController : public StoredValue<OccasionRemindersSpec> {};

inline const NotifierProvider<OccasionRemindersController> occasionRemindersProvider{"occasionRemindersProvider"};

struct OccasionDismissedSpec {
    using Value = std::optional<QString>;
    using Stored = QString;
    static QString key() { return QStringLiteral("occasion_dismissed"); }
    static Value decode(const std::optional<QString>& stored) { return stored; }
    static std::optional<QString> encode(const Value& day) { return day; }
    static constexpr WriteOrder order = WriteOrder::publishThenWrite;
};

// The day on which the occasion banner was hidden, "occasion_dismissed", as a
// day key; one day only, overwritten by the next dismissal.
class OccasionDismissedController : public StoredValue<OccasionDismissedSpec> {
public:
    // Publishes the day's key first, then writes it.
    QCoro::Task<void> dismiss(QDate date);
};

inline const NotifierProvider<OccasionDismissedController> occasionDismissedProvider{"occasionDismissedProvider"};

}  // namespace velu
