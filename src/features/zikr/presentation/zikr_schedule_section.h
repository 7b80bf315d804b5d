#pragma once

#include "features/zikr/presentation/zikr_schedule_form.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QWidget>

#include <utility>

class QVBoxLayout;

namespace velu {

class Chip;
class ListRow;
class Scope;
class WrapRow;
class ZikrStepper;

// The editor's schedule: the repeat kind ("repeat-<kind>"), the interval
// ("interval"), the weekdays of a weekly one ("wd-1" … "wd-7"), the times a
// day ("times"), the start day ("zikr-start"), the end ("ends-never",
// "ends-date" with "zikr-end", "ends-count" with "occurrences") and the
// reminders ("zikr-reminders": times of day, then prayer anchors, then the add
// chips while fewer than twelve). Holds the form; a change updates the rows it
// touches in place, and only the reminder chips are made again when the
// reminders change. Reads the scope it is given; does not own it.
class ZikrScheduleSection : public QWidget {
    Q_OBJECT
public:
    ZikrScheduleSection(Scope& scope, ZikrScheduleForm form, QWidget* parent = nullptr);
    ~ZikrScheduleSection() override;

    const ZikrScheduleForm& form() const { return m_form; }

private:
    // Shows the form: the chips' choices, the labels, and the rows the repeat
    // kind and the end mode use.
    void sync();
    // Makes the reminder chips again, in the place of the old ones.
    void showReminders();
    void setEndMode(ZikrScheduleForm::EndMode mode);
    QCoro::Task<void> pickStartDay();
    QCoro::Task<void> pickEndDay();
    QCoro::Task<void> addReminderTime();
    QCoro::Task<void> addPrayerReminder();
    // Starts a picker from a click as a page action: its failure shows on the page.
    void run(QCoro::Task<void> task, const char* what);

    Scope& m_scope;
    ZikrScheduleForm m_form;
    QList<std::pair<ZikrRepeat, Chip*>> m_kindChips;
    QWidget* m_intervalRow;
    ZikrStepper* m_interval;
    QWidget* m_weekdayRow;
    QList<Chip*> m_weekdayChips;  // Monday first
    ZikrStepper* m_times;
    ListRow* m_start;
    QWidget* m_ends;
    QList<std::pair<ZikrScheduleForm::EndMode, Chip*>> m_endChips;
    ListRow* m_end;
    QWidget* m_occurrencesRow;
    ZikrStepper* m_occurrences;
    QVBoxLayout* m_column;
    WrapRow* m_reminders = nullptr;
};

}  // namespace velu
