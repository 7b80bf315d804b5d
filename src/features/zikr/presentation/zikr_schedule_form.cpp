/*
 * Holds a schedule while it is edited and converts it from and to a ZikrSchedule. The setters keep
 * the fields in step with each other, and schedule() writes an end, a count or weekdays only where
 * the chosen repeat and end mode use them. What is left out stays in the form, so switching back
 * finds it again.
 */
#include "features/zikr/presentation/zikr_schedule_form.h"

#include <algorithm>

namespace velu {

ZikrScheduleForm::ZikrScheduleForm(LocalDay today) : start(today) {}

ZikrScheduleForm ZikrScheduleForm::of(const ZikrSchedule& s)
{
    ZikrScheduleForm form(s.start);
    form.timesPerDay = s.timesPerDay;
    form.end = s.end;
    form.repeat = s.repeat;
    form.interval = s.interval;
    form.weekdays = s.weekdays;
    form.reminderTimes = s.reminderMinutes;
    form.prayerReminders = s.prayerReminders;
    // A count wins over an end day when a schedule has both.
    if (s.occurrences) {
        form.endMode = EndMode::count;
        form.occurrences = *s.occurrences;
    } else {
        form.endMode = s.end ? EndMode::date : EndMode::never;
    }
    return form;
}

ZikrSchedule ZikrScheduleForm::schedule() const
{
    const bool once = repeat == ZikrRepeat::once;
    ZikrSchedule s;
    s.start = start;
    if (!once && endMode == EndMode::date)
        s.end = shownEnd();
    s.timesPerDay = timesPerDay;
    s.repeat = repeat;
    s.interval = interval;
    if (repeat == ZikrRepeat::weekly)
        s.weekdays = weekdays;
    if (!once && endMode == EndMode::count)
        s.occurrences = occurrences;
    s.reminderMinutes = reminderTimes;
    // Sorts the copy; the form keeps the order in which times were added.
    std::sort(s.reminderMinutes.begin(), s.reminderMinutes.end());
    s.prayerReminders = prayerReminders;
    return s;
}

void ZikrScheduleForm::setRepeat(ZikrRepeat kind)
{
    repeat = kind;
    // A weekly schedule needs a day, so the start's weekday is the default.
    if (kind == ZikrRepeat::weekly && weekdays.isEmpty())
        weekdays.insert(start.weekday());
}

void ZikrScheduleForm::toggleWeekday(int weekday)
{
    if (!weekdays.contains(weekday))
        weekdays.insert(weekday);
    else if (weekdays.size() > 1)
        weekdays.remove(weekday);
}

void ZikrScheduleForm::setStart(LocalDay day)
{
    start = day;
    // Moving the start from the 10th to the 15th takes an end on the 12th along to the 15th.
    if (end && end->isBefore(start))
        end = start;
}

void ZikrScheduleForm::setEnd(LocalDay day)
{
    end = day.isBefore(start) ? start : day;
}

void ZikrScheduleForm::addReminderTime(int minutes)
{
    if (!reminderTimes.contains(minutes) && canAddReminder())
        reminderTimes.append(minutes);
}

void ZikrScheduleForm::addPrayerReminder(const PrayerAnchor& anchor)
{
    if (!prayerReminders.contains(anchor) && canAddReminder())
        prayerReminders.append(anchor);
}

}  // namespace velu
