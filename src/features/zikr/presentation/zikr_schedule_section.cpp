/*
 * Builds the controls of a zikr's schedule once and keeps them in step with one form value. A
 * click or step writes m_form first, then sync() sets the controls from it, so what is shown
 * follows the form and not the click. The reminder chips work differently: showReminders() makes
 * the whole row anew from the form. Days, times and prayer anchors come from coroutines started
 * through run(), which touch the form only after they resume and find the section still there. The
 * constructor must make all the rows before the first sync(), which uses each of them without a
 * null check.
 */
#include "features/zikr/presentation/zikr_schedule_section.h"

#include "core/l10n/date_names.h"
#include "core/state/state.h"
#include "core/text/digits.h"
#include "core/ui/accessible_role.h"
#include "core/ui/chip.h"
#include "core/ui/date_time_pickers.h"
#include "core/ui/icons.h"
#include "core/ui/keyboard_focus.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/list_rows.h"
#include "core/ui/page_action.h"
#include "core/ui/section_title.h"
#include "core/ui/wrap_row.h"
#include "features/prayer_times/application/prayer_time_format.h"
#include "features/zikr/presentation/input_chip.h"
#include "features/zikr/presentation/tab_order.h"
#include "features/zikr/presentation/zikr_editor_dialogs.h"
#include "features/zikr/presentation/zikr_stepper.h"
#include "l10n/gen/app_localizations.h"

#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace velu {

namespace {

// A part of the schedule that shows or hides as a whole: `gap` of space, then its rows.
QWidget* schedulePart(int gap, QWidget* parent, QVBoxLayout** column)
{
    // The gap lies inside the part, so hiding the part takes its space away too; a gap in the
    // outer column would stay behind.
    auto* part = new QWidget(parent);
    auto* layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(gap);
    *column = layout;
    return part;
}

// The column must already be set on a widget, because that widget becomes the title's parent.
void addScheduleHeading(QVBoxLayout* column, const QString& text)
{
    column->addSpacing(12);
    column->addWidget(new SectionTitle(text, column->parentWidget()));
}

}  // namespace

// Rows are made from top to bottom, which also gives their first tab order. The wording of the
// choice chips is set here once; sync() renews only the texts that carry a number or a date.
ZikrScheduleSection::ZikrScheduleSection(Scope& scope, ZikrScheduleForm form, QWidget* parent)
    : QWidget(parent), m_scope(scope), m_form(std::move(form))
{
    setObjectName(QStringLiteral("zikr-schedule"));
    const AppLocalizations& l10n = AppLocalizations::of(parent);
    const QString language = languageOf(parent);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    addScheduleHeading(m_column, l10n.zikrEditorRepeats());
    auto* kinds = editorWrapRow(this);
    markGroup(kinds, l10n.zikrEditorRepeats());
    const std::pair<ZikrRepeat, QString> kindLabels[] = {{ZikrRepeat::daily, l10n.zikrEditorDaily()},
                                                         {ZikrRepeat::weekly, l10n.zikrEditorWeekly()},
                                                         {ZikrRepeat::monthly, l10n.zikrEditorMonthly()},
                                                         {ZikrRepeat::once, l10n.zikrEditorOnce()}};
    for (const auto& [kind, label] : kindLabels) {
        auto* chip = new Chip(label, kinds, Chip::Kind::singleChoice);
        chip->setObjectName(QStringLiteral("repeat-") + zikrRepeatName(kind));
        // The click handler outlives kindLabels, so it keeps its own copy of the kind. A plain
        // variable is used because a structured binding cannot be captured before C++20.
        const ZikrRepeat chosen = kind;
        connect(chip, &QPushButton::clicked, this, [this, chosen] {
            m_form.setRepeat(chosen);
            sync();
        });
        kinds->addWidget(chip);
        m_kindChips.append({kind, chip});
    }
    m_column->addWidget(kinds);

    // Reused by several schedulePart() calls: it points at the column of the newest part, so a
    // part's rows have to be added before the next call.
    QVBoxLayout* part = nullptr;
    m_intervalRow = schedulePart(8, this, &part);
    m_interval = new ZikrStepper(QStringLiteral("interval"), 1, 99, m_intervalRow);
    connect(m_interval, &ZikrStepper::stepped, this, [this](int value) {
        m_form.interval = value;
        sync();
    });
    part->addWidget(m_interval);
    m_column->addWidget(m_intervalRow);

    m_weekdayRow = schedulePart(8, this, &part);
    auto* days = editorWrapRow(m_weekdayRow);
    // The chip of a weekday lies at index weekday - 1 in m_weekdayChips: "wd-5" is at index 4, and
    // sync() looks up 4 + 1 = 5 for it.
    for (int weekday = 1; weekday <= 7; ++weekday) {
        auto* chip = new Chip(narrowWeekdayName(weekday, language), days);
        chip->setObjectName(QStringLiteral("wd-%1").arg(weekday));
        // The form may refuse to drop the last weekday, so a click need not change anything;
        // sync() then puts the chip's check back to what the form says.
        connect(chip, &QPushButton::clicked, this, [this, weekday] {
            m_form.toggleWeekday(weekday);
            sync();
        });
        days->addWidget(chip);
        m_weekdayChips.append(chip);
    }
    part->addWidget(days);
    m_column->addWidget(m_weekdayRow);

    // The times a day apply to every repeat kind, once included, so this row has a plain gap and
    // is not a part that hides.
    m_column->addSpacing(8);
    m_times = new ZikrStepper(QStringLiteral("times"), 1, 24, this);
    connect(m_times, &ZikrStepper::stepped, this, [this](int value) {
        m_form.timesPerDay = value;
        sync();
    });
    m_column->addWidget(m_times);

    m_start = new ListRow(QString(), {}, this);
    m_start->setObjectName(QStringLiteral("zikr-start"));
    m_start->setIcon(icons::calendarToday);
    connect(m_start, &QAbstractButton::clicked, this, [this] { run(pickStartDay(), "zikr start day"); });
    m_column->addWidget(m_start);

    // Has its own pointer because `part` is pointed at the occurrences row further down while this
    // column is still being filled. The heading, the chips, the end day and the occurrences all
    // live in m_ends, so one call hides them together.
    QVBoxLayout* ends = nullptr;
    m_ends = schedulePart(0, this, &ends);
    addScheduleHeading(ends, l10n.zikrEditorEnds());
    auto* endChips = editorWrapRow(m_ends);
    markGroup(endChips, l10n.zikrEditorEnds());
    using EndMode = ZikrScheduleForm::EndMode;
    const std::tuple<EndMode, const char*, QString> modes[] = {
        {EndMode::never, "ends-never", l10n.zikrEditorNoEnd()},
        {EndMode::date, "ends-date", l10n.zikrEditorOnADate()},
        {EndMode::count, "ends-count", l10n.zikrEditorAfterCount()}};
    for (const auto& [mode, key, label] : modes) {
        auto* chip = new Chip(label, endChips, Chip::Kind::singleChoice);
        chip->setObjectName(QString::fromLatin1(key));
        const EndMode chosen = mode;
        // Goes through setEndMode() and not straight to sync(), because choosing the date mode may
        // also have to ask for a day.
        connect(chip, &QPushButton::clicked, this, [this, chosen] { setEndMode(chosen); });
        endChips->addWidget(chip);
        m_endChips.append({mode, chip});
    }
    ends->addWidget(endChips);
    m_end = new ListRow(QString(), {}, m_ends);
    m_end->setObjectName(QStringLiteral("zikr-end"));
    m_end->setIcon(icons::eventBusy);
    connect(m_end, &QAbstractButton::clicked, this, [this] { run(pickEndDay(), "zikr end day"); });
    ends->addWidget(m_end);
    // A part within m_ends: it shows only when the end mode is count and the repeat kind is not
    // once.
    m_occurrencesRow = schedulePart(8, m_ends, &part);
    m_occurrences = new ZikrStepper(QStringLiteral("occurrences"), 1, 999, m_occurrencesRow);
    connect(m_occurrences, &ZikrStepper::stepped, this, [this](int value) {
        m_form.occurrences = value;
        sync();
    });
    part->addWidget(m_occurrences);
    ends->addWidget(m_occurrencesRow);
    m_column->addWidget(m_ends);

    // This heading goes into the outer column last, since the first showReminders() appends its
    // row at the column's end, right below it.
    addScheduleHeading(m_column, l10n.zikrEditorReminders());
    sync();
    showReminders();
}

ZikrScheduleSection::~ZikrScheduleSection() = default;

// Sets every control whatever has changed and never writes the form, so it can be called after any
// change and as often as needed.
void ZikrScheduleSection::sync()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const QString language = languageOf(this);
    const ZikrScheduleForm& f = m_form;
    const bool once = f.repeat == ZikrRepeat::once;
    for (const auto& [kind, chip] : m_kindChips)
        chip->setChecked(kind == f.repeat);

    m_intervalRow->setVisible(!once);
    // Used only for intervals above one, as one has a wording of its own without a number. Weekly
    // with 1 takes zikrEditorEveryWeek(); weekly with 2 takes zikrEditorEveryWeeks() with the
    // digit in the interface language.
    const QString n = localizedDigits(f.interval, language);
    QString every;
    switch (f.repeat) {
    case ZikrRepeat::weekly:
        every = f.interval == 1 ? l10n.zikrEditorEveryWeek() : l10n.zikrEditorEveryWeeks(n);
        break;
    case ZikrRepeat::monthly:
        every = f.interval == 1 ? l10n.zikrEditorEveryMonth() : l10n.zikrEditorEveryMonths(n);
        break;
    // Daily, and also once, whose interval row is hidden, so its text is not seen.
    default:
        every = f.interval == 1 ? l10n.zikrEditorEveryDay() : l10n.zikrEditorEveryDays(n);
        break;
    }
    m_interval->setValue(f.interval, every);

    m_weekdayRow->setVisible(f.repeat == ZikrRepeat::weekly);
    for (int i = 0; i < m_weekdayChips.size(); ++i)
        m_weekdayChips[i]->setChecked(f.weekdays.contains(i + 1));

    m_times->setValue(f.timesPerDay, l10n.zikrEditorTimesADay(localizedDigits(f.timesPerDay, language)));
    const QString startText = mediumDateWithYear(f.start.toDate(), language);
    m_start->setText(once ? l10n.zikrEditorOnDay(startText) : l10n.zikrEditorStarts(startText));

    using EndMode = ZikrScheduleForm::EndMode;
    m_ends->setVisible(!once);
    for (const auto& [mode, chip] : m_endChips)
        chip->setChecked(mode == f.endMode);
    // Set even while m_ends is hidden. Qt keeps a child's own visibility under a hidden parent, so
    // the right row appears when the kind changes back from once.
    m_end->setVisible(f.endMode == EndMode::date);
    // shownEnd() falls back to the start, so the row has a day to show before one is picked: with
    // a start of 5 March and no end it reads 5 March.
    m_end->setText(l10n.zikrEditorEndsOn(mediumDateWithYear(f.shownEnd().toDate(), language)));
    m_occurrencesRow->setVisible(f.endMode == EndMode::count);
    m_occurrences->setValue(f.occurrences, f.occurrences == 1
                                               ? l10n.zikrEditorAfterOne()
                                               : l10n.zikrEditorAfterTimes(localizedDigits(f.occurrences, language)));
}

// Fills the new row completely before the old one is taken out. The constructor, the chips' remove
// handlers and both reminder coroutines end up here.
void ZikrScheduleSection::showReminders()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const QString language = languageOf(this);
    auto* reminders = editorWrapRow(this);
    reminders->setObjectName(QStringLiteral("zikr-reminders"));
    // Sorts a copy, so the form keeps its times in the order they were added.
    QList<int> times = m_form.reminderTimes;
    std::sort(times.begin(), times.end());
    for (int minutes : times) {
        // A time is held as minutes since midnight: 390 becomes 390 / 60 = 6 and 390 % 60 = 30,
        // shown as half past six and named "reminder-390". The handler removes by value, so it
        // does not depend on the sorted position.
        reminders->addWidget(new InputChip(
            icons::alarm, formatClockTimeIn(l10n, language, QTime(minutes / 60, minutes % 60)),
            QStringLiteral("reminder-%1").arg(minutes), l10n.zikrEditorRemove(),
            [this, minutes] {
                m_form.reminderTimes.removeAll(minutes);
                showReminders();
            },
            reminders));
    }
    for (int i = 0; i < m_form.prayerReminders.size(); ++i) {
        // Copied because the handler runs after the loop and changes the very list a reference
        // would point into. The number in the object name is the place in that list, so it is
        // given afresh on each rebuild.
        const PrayerAnchor anchor = m_form.prayerReminders.at(i);
        reminders->addWidget(new InputChip(
            icons::mosque, anchorLabel(l10n, anchor), QStringLiteral("prayer-reminder-%1").arg(i),
            l10n.zikrEditorRemove(),
            [this, anchor] {
                m_form.prayerReminders.removeAll(anchor);
                showReminders();
            },
            reminders));
    }
    // Times and prayer anchors share one limit: seven times and five anchors make twelve, and both
    // add chips are left out until one is removed.
    if (m_form.canAddReminder()) {
        Chip* addTime = glyphChip(icons::alarmAdd, l10n.zikrEditorAddReminder(), reminders);
        addTime->setObjectName(QStringLiteral("add-reminder"));
        connect(addTime, &QPushButton::clicked, this, [this] { run(addReminderTime(), "zikr reminder time"); });
        reminders->addWidget(addTime);
        Chip* addPrayer = glyphChip(icons::mosque, l10n.zikrEditorAroundPrayer(), reminders);
        addPrayer->setObjectName(QStringLiteral("add-prayer-reminder"));
        connect(addPrayer, &QPushButton::clicked, this, [this] { run(addPrayerReminder(), "zikr prayer reminder"); });
        reminders->addWidget(addPrayer);
    }
    // Null only on the first call, from the constructor; later calls put the new row where the old
    // one was, so it keeps its place in the column.
    if (!m_reminders) {
        m_column->addWidget(reminders);
    } else {
        // The old chips go after this turn: one of them may be the caller.
        delete m_column->replaceWidget(m_reminders, reminders);
        // A focus on an old chip (the time or prayer just added) goes to its new self.
        handFocusOver(m_reminders, reminders);
        // Taken out of the layout, the old row is still a child of the section and would stay on
        // screen until the event loop deletes it. Hiding comes after the focus is handed over,
        // since Qt moves the focus elsewhere when its widget hides.
        m_reminders->hide();
        m_reminders->deleteLater();
        // Made last, the new chips would come last in the tab order.
        placeInTabOrder(lastTabStop(m_ends), reminders);
    }
    m_reminders = reminders;
}

// The picker opens by itself only while no end day is set; an end kept from before is simply shown
// again. If the picker gives no day, the mode stays date and the row shows the start.
void ZikrScheduleSection::setEndMode(ZikrScheduleForm::EndMode mode)
{
    m_form.endMode = mode;
    sync();
    if (mode == ZikrScheduleForm::EndMode::date && !m_form.end)
        run(pickEndDay(), "zikr end day");
}

void ZikrScheduleSection::run(QCoro::Task<void> task, const char* what)
{
    runPageAction(this, QString::fromLatin1(what), std::move(task));
}

QCoro::Task<void> ZikrScheduleSection::pickStartDay()
{
    // The section may be destroyed while the picker is open. The pointer then turns null, and
    // after the co_await no member may be used before it is checked.
    QPointer<ZikrScheduleSection> self(this);
    const std::optional<QDate> picked = co_await pickDate(
        this, m_form.start.toDate(), ZikrScheduleForm::firstSelectableDay(), ZikrScheduleForm::lastSelectableDay());
    if (!self || !picked)
        co_return;
    // Moving the start can move the end with it, so sync() renews both rows.
    m_form.setStart(LocalDay::fromDate(*picked));
    sync();
}

QCoro::Task<void> ZikrScheduleSection::pickEndDay()
{
    QPointer<ZikrScheduleSection> self(this);
    // The picker opens at the start while no end is set. Its range is not cut at the start, so an
    // earlier day can be chosen and setEnd() raises it: a start of 10 March and a pick of 5 March
    // give 10 March.
    const std::optional<QDate> picked =
        co_await pickDate(this, m_form.shownEnd().toDate(), ZikrScheduleForm::firstSelectableDay(),
                          ZikrScheduleForm::lastSelectableDay());
    if (!self || !picked)
        co_return;
    m_form.setEnd(LocalDay::fromDate(*picked));
    sync();
}

QCoro::Task<void> ZikrScheduleSection::addReminderTime()
{
    QPointer<ZikrScheduleSection> self(this);
    // On the application's 12-hour clock, as the times it shows.
    const std::optional<QTime> picked = co_await pickTime(this, QTime(6, 0), false);
    if (!self || !picked)
        co_return;
    // Stored as minutes since midnight: 18:45 gives 18 * 60 + 45 = 1125.
    m_form.addReminderTime(picked->hour() * 60 + picked->minute());
    // No sync() is needed, since no other row shows anything of the reminders.
    showReminders();
}

QCoro::Task<void> ZikrScheduleSection::addPrayerReminder()
{
    QPointer<ZikrScheduleSection> self(this);
    const std::optional<PrayerAnchor> anchor = co_await askPrayerAnchor(this);
    if (!self || !anchor)
        co_return;
    // The form drops an anchor it already has, in which case the rebuilt row looks the same as
    // before.
    m_form.addPrayerReminder(*anchor);
    showReminders();
}

}  // namespace velu
