#pragma once

#include "features/zikr/domain/zikr.h"

#include <QDate>
#include <QList>
#include <QSet>

#include <optional>

namespace velu {

// The schedule of the zikr being edited, as the editor holds it: every value
// it offers, also those the current repeat kind does not use (they come back
// when the kind does), and the rules that keep them consistent.
struct ZikrScheduleForm {
    enum class EndMode { never, date, count };

    static constexpr int kMaxReminders = 12;
    // The first and last days the pickers offer.
    static QDate firstSelectableDay() { return QDate(2020, 1, 1); }
    static QDate lastSelectableDay() { return QDate(2100, 1, 1); }

    // A new schedule starting on `today`.
    explicit ZikrScheduleForm(LocalDay today = {});
    // A stored schedule: the end mode is count with occurrences, else date with
    // an end day, else never.
    static ZikrScheduleForm of(const ZikrSchedule& schedule);

    // The schedule "Save" would store: the end day only in date mode, the
    // occurrences only in count mode (neither for once), the weekdays only
    // when weekly, the reminder times in ascending order.
    ZikrSchedule schedule() const;

    // Weekly without a weekday takes the start's.
    void setRepeat(ZikrRepeat kind);
    // Adds the weekday, or removes it while another one stays.
    void toggleWeekday(int weekday);
    // An end before the new start moves to it.
    void setStart(LocalDay day);
    // An end before the start becomes the start.
    void setEnd(LocalDay day);
    // The end day a date end shows: the end, or the start while none is set.
    LocalDay shownEnd() const { return end.value_or(start); }
    int reminderCount() const { return int(reminderTimes.size() + prayerReminders.size()); }
    bool canAddReminder() const { return reminderCount() < kMaxReminders; }
    // Each adds a reminder unless an equal one is there or the list is full.
    void addReminderTime(int minutes);
    void addPrayerReminder(const PrayerAnchor& anchor);

    int timesPerDay = 1;
    ZikrRepeat repeat = ZikrRepeat::daily;
    int interval = 1;
    QSet<int> weekdays;
    EndMode endMode = EndMode::never;
    int occurrences = 10;
    LocalDay start;
    std::optional<LocalDay> end;
    QList<int> reminderTimes;  // in the order added
    QList<PrayerAnchor> prayerReminders;
};

}  // namespace velu
