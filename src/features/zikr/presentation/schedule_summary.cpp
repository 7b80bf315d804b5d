/*
 * Composes the schedule line from up to three parts, in fixed order: repetition, weekdays,
 * reminders. A part that does not apply is not added, so joinParts gets no empty entries.
 */
#include "features/zikr/presentation/schedule_summary.h"

#include "core/l10n/date_names.h"
#include "core/text/separators.h"
#include "core/ui/l10n/language_of.h"
#include "l10n/gen/app_localizations.h"

#include <QStringList>

#include <algorithm>

namespace velu {

QString scheduleSummary(const QWidget* context, const ZikrSchedule& schedule)
{
    const AppLocalizations& l10n = AppLocalizations::of(context);
    const QString language = languageOf(context);
    const int n = schedule.interval;
    const QString count = digitsOf(context, n);
    QStringList parts;
    switch (schedule.repeat) {
    case ZikrRepeat::daily:
        // An interval of 1 has its own wording without a number; the weekly and monthly cases do
        // the same.
        parts << (n == 1 ? l10n.zikrListDaily() : l10n.zikrListEveryDays(count));
        break;
    case ZikrRepeat::weekly:
        parts << (n == 1 ? l10n.zikrListWeekly() : l10n.zikrListEveryWeeks(count));
        break;
    case ZikrRepeat::monthly:
        parts << (n == 1 ? l10n.zikrListMonthly() : l10n.zikrListEveryMonths(count));
        break;
    case ZikrRepeat::once:
        parts << l10n.zikrListOnDate(mediumDate(schedule.start.toDate(), language));
        break;
    }
    if (schedule.repeat == ZikrRepeat::weekly) {
        // A weekly schedule without chosen weekdays is shown with the weekday of its start date.
        // Sorting by weekday number makes the order independent of what values() returns.
        QList<int> days =
            schedule.weekdays.isEmpty() ? QList<int>{schedule.start.weekday()} : schedule.weekdays.values();
        std::sort(days.begin(), days.end());
        QStringList names;
        for (int day : days)
            names << narrowWeekdayName(day, language);
        parts << names.join(listSeparator(language));
    }
    // Both kinds of reminder count together: two at set minutes and one at a prayer show as 3.
    const int reminders = int(schedule.reminderMinutes.size() + schedule.prayerReminders.size());
    if (reminders > 0)
        parts << l10n.zikrListReminders(reminders, digitsOf(context, reminders));
    return joinParts(parts, language);
}

}  // namespace velu
