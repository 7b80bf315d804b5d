#pragma once

#include "core/state/state.h"

#include <QDate>
#include <QString>

#include <optional>

namespace velu {

// The occasion-reminder switch, "occasion_reminders"; on unless stored off.
class OccasionRemindersController : public Notifier<bool> {
public:
    bool build() override;
    // Publishes first, then writes.
    QCoro::Task<void> set(bool value);
};

inline const NotifierProvider<OccasionRemindersController> occasionRemindersProvider{"occasionRemindersProvider"};

// The day on which the occasion banner was hidden, "occasion_dismissed", as a
// day key; one day only, overwritten by the next dismissal.
class OccasionDismissedController : public Notifier<std::optional<QString>> {
public:
    std::optional<QString> build() override;
    // Publishes the day's key first, then writes it.
    QCoro::Task<void> dismiss(QDate date);
};

inline const NotifierProvider<OccasionDismissedController> occasionDismissedProvider{"occasionDismissedProvider"};

}  // namespace velu
