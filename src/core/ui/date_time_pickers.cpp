/*
 * Lets the user pick a date or a time in a modal dialog and hands the choice back from a
 * coroutine. pickDate and pickTime create the dialog, present it and wait for its answer; the
 * buttons end it through finish, with 0 for cancel and 1 for OK, and a value is stored for 1
 * alone, so other endings give an empty optional. The language comes from the host at
 * construction, while the calendar's colours are read at each paint. The calendar keeps Qt's own
 * selection and paging; a delegate replaces how its cells look.
 */
#include "core/ui/date_time_pickers.h"

#include "core/l10n/date_names.h"
#include "core/text/digits.h"
#include "core/text/typed_digits.h"
#include "core/theme/text_styles.h"
#include "core/ui/icons.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/round_icon_button.h"
#include "core/ui/segmented_buttons.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "l10n/gen/app_localizations.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace velu {

namespace {

// Paints the calendar's cells from the palette in force: the weekday row in
// the language's narrow names, days as the language's digits, the chosen day
// on a `primary` disc, today ringed, other months' days muted and days out of
// range faded.
class CalendarCellDelegate : public QStyledItemDelegate {
public:
    // The calendar is also the parent, so it outlives the delegate's use of m_calendar.
    CalendarCellDelegate(QCalendarWidget* calendar, QString language)
        : QStyledItemDelegate(calendar), m_calendar(calendar), m_language(std::move(language))
    {
    }

    // The day in a cell, laid out as Qt's calendar does: the first row after
    // the weekdays starts on the week day before the 1st, a whole week
    // earlier when the 1st opens the row.
    QDate dateAt(int row, int column) const
    {
        const QDate first(m_calendar->yearShown(), m_calendar->monthShown(), 1);
        // Counts the days shown before the 1st; adding 7 keeps the remainder from going negative.
        // With the 1st on a Wednesday (3) and weeks from Monday (1) it is 2, so row 1, column 0
        // lies two days before the 1st. This must agree with Qt's own grid, because a click
        // selects the day Qt has in that cell.
        int offset = (first.dayOfWeek() - int(m_calendar->firstDayOfWeek()) + 7) % 7;
        // With the 1st on the week's first day the offset 0 becomes 7: row 1 shows the week before
        // and the 1st stands at row 2, column 0.
        if (offset < 1)
            offset += 7;
        return first.addDays(qint64(row - 1) * 7 + column - offset);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const VeluPalette palette = paletteOf(m_calendar);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillRect(option.rect, palette.card);
        const QRectF cell = QRectF(option.rect);
        if (index.row() == 0) {
            // Gives Qt's day numbers, 1 for Monday to 7 for Sunday. For weeks starting on Saturday
            // (6), column 0 gives 5 % 7 + 1 = 6 and column 2 gives 7 % 7 + 1 = 1.
            const int weekday = (int(m_calendar->firstDayOfWeek()) - 1 + index.column()) % 7 + 1;
            painter->setFont(textFont(TextStyle::labelMedium));
            painter->setPen(palette.inkMuted);
            painter->drawText(cell, Qt::AlignCenter, narrowWeekdayName(weekday, m_language));
            painter->restore();
            return;
        }
        const QDate date = dateAt(index.row(), index.column());
        const bool inMonth = date.month() == m_calendar->monthShown();
        const bool inRange = date >= m_calendar->minimumDate() && date <= m_calendar->maximumDate();
        const bool chosen = date == m_calendar->selectedDate();
        // The shorter side less 4 keeps a round disc in a cell that is not square, with at least 2
        // px free around it.
        const qreal side = qMin(cell.width(), cell.height()) - 4;
        const QRectF disc(cell.center().x() - side / 2, cell.center().y() - side / 2, side, side);
        QColor ink = inMonth ? palette.ink : palette.inkMuted;
        // The chosen day is tested before today, so today loses its ring while it is chosen and
        // reads as `onPrimary` on the disc.
        if (chosen) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(palette.primary);
            painter->drawEllipse(disc);
            ink = palette.onPrimary;
        } else if (date == QDate::currentDate()) {
            painter->setPen(QPen(palette.primary, 1));
            painter->setBrush(Qt::NoBrush);
            // Half the pen's width inwards, so the ring's outer edge is as large as the chosen
            // day's disc.
            painter->drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
            ink = palette.primary;
        }
        // Comes last so that it overrides the ink set above: today outside the range keeps its
        // ring but has a faded number.
        if (!inRange)
            ink = withAlpha(palette.ink, 0.38);
        painter->setFont(textFont(TextStyle::bodyMedium));
        painter->setPen(ink);
        painter->drawText(cell, Qt::AlignCenter, localizedDigits(date.day(), m_language));
        painter->restore();
    }

private:
    QCalendarWidget* m_calendar;
    QString m_language;
};

}  // namespace

DatePickerDialog::DatePickerDialog(QWidget* host, const QDate& initial, const QDate& first, const QDate& last)
    : ContentDialog(host, QString(), new QWidget,
                    {AppLocalizations::of(host).pickerCancel(), AppLocalizations::of(host).pickerOk()})
    , m_language(languageOf(host))
{
    setObjectName(QStringLiteral("datePicker"));
    // Set here and not through the base constructor, which was given an empty title and so left
    // its heading label out; the month row heads the panel instead.
    setTitle(AppLocalizations::of(host).pickerDateTitle());
    button(0)->setObjectName(QStringLiteral("datePickerCancel"));
    button(1)->setObjectName(QStringLiteral("datePickerOk"));
    // pickDate takes the selected day for answer 1 and ignores 0.
    connect(button(0), &QPushButton::clicked, this, [this] { finish(0); });
    connect(button(1), &QPushButton::clicked, this, [this] { finish(1); });
    const AppLocalizations& l10n = AppLocalizations::of(host);

    QWidget* body = content();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(4);
    m_month = new ThemedLabel(QString(), TextStyle::titleMedium, PaletteRole::ink, body);
    m_month->setObjectName(QStringLiteral("datePickerMonth"));
    auto* previous = new RoundIconButton(icons::chevronLeft, PaletteRole::ink, body);
    previous->setObjectName(QStringLiteral("datePickerPrevious"));
    previous->setAccessibleName(l10n.pickerPreviousMonth());
    previous->setToolTip(l10n.pickerPreviousMonth());
    auto* next = new RoundIconButton(icons::chevronRight, PaletteRole::ink, body);
    next->setObjectName(QStringLiteral("datePickerNext"));
    next->setAccessibleName(l10n.pickerNextMonth());
    next->setToolTip(l10n.pickerNextMonth());
    m_previous = previous;
    m_next = next;
    header->addWidget(m_month, 1);
    header->addWidget(previous);
    header->addWidget(next);
    column->addLayout(header);

    m_calendar = new QCalendarWidget(body);
    m_calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    m_calendar->setLocale(host->locale());
    // The week starts on the interface language's first day (the calendar keeps its own otherwise).
    m_calendar->setFirstDayOfWeek(host->locale().firstDayOfWeek());
    m_calendar->setLayoutDirection(host->layoutDirection());
    // The row built above replaces Qt's navigation bar, so showPage has to keep the month name and
    // the arrows up to date.
    m_calendar->setNavigationBarVisible(false);
    m_calendar->setGridVisible(false);
    // CalendarCellDelegate counts on this format and the next: without week numbers column 0 is
    // the first day of the week, and with a weekday row the days start at row 1.
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    m_calendar->setDateRange(first, last);
    // An initial day outside the range opens on the nearer end. qBound needs `first` to be no
    // later than `last`.
    m_calendar->setSelectedDate(qBound(first, initial, last));
    m_calendar->setMinimumSize(300, 260);
    // The table is a child that QCalendarWidget creates for itself. Should the search find none,
    // the calendar still works, in Qt's own look.
    if (auto* view = m_calendar->findChild<QTableView*>()) {
        view->setItemDelegate(new CalendarCellDelegate(m_calendar, m_language));
        view->setFrameShape(QFrame::NoFrame);
        // The cells share the width; Qt's own minimum would push days out of a narrow dialog.
        view->horizontalHeader()->setMinimumSectionSize(1);
        view->verticalHeader()->setMinimumSectionSize(1);
        view->setStyleSheet(QStringLiteral("QTableView { border: none; background: transparent; }"));
    }
    column->addWidget(m_calendar);
    // The grid takes the arrow keys as soon as the picker opens.
    setInitialFocus(m_calendar);
    connect(previous, &QAbstractButton::clicked, m_calendar, &QCalendarWidget::showPreviousMonth);
    connect(next, &QAbstractButton::clicked, m_calendar, &QCalendarWidget::showNextMonth);
    // Covers page changes made from the grid, by keyboard or by a click on a neighbouring month's
    // day, as well as by the two arrows.
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, [this] { showPage(); });
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] { m_calendar->update(); });
    // A double click (or Enter) on a day picks it, as a tap on OK would.
    connect(m_calendar, &QCalendarWidget::activated, this, [this] { finish(1); });
    // The page was set before the signal was connected, so the first month name and arrow states
    // are filled in by hand.
    showPage();
}

DatePickerDialog::~DatePickerDialog() = default;

QDate DatePickerDialog::selectedDate() const
{
    return m_calendar->selectedDate();
}

void DatePickerDialog::showPage()
{
    const QDate shown(m_calendar->yearShown(), m_calendar->monthShown(), 1);
    m_month->setText(monthAndYear(shown.year(), shown.month(), m_language));
    const QDate min = m_calendar->minimumDate();
    const QDate max = m_calendar->maximumDate();
    // Compares first days of months, so the day within the range's end months does not matter. For
    // 10 March to 5 May, March disables the previous arrow, April leaves both enabled and May
    // disables the next one.
    m_previous->setEnabled(shown > QDate(min.year(), min.month(), 1));
    m_next->setEnabled(shown < QDate(max.year(), max.month(), 1));
}

QCoro::Task<std::optional<QDate>> pickDate(QWidget* host, QDate initial, QDate first, QDate last)
{
    auto* dialog = new DatePickerDialog(host, initial, first, last);
    // Read when it answers: the overlay deletes itself once closed.
    auto chosen = std::make_shared<std::optional<QDate>>();
    // Connected before the wait and run as the dialog finishes, while it can still be asked for
    // its date. The shared pointer keeps the result for the coroutine, which resumes later.
    QObject::connect(dialog, &ModalOverlay::finished, dialog, [dialog, chosen](int answer) {
        if (answer == 1)
            *chosen = dialog->selectedDate();
    });
    // Must come before answerOf, which needs an open overlay.
    dialog->present();
    // Just the wait counts here; the answer's number was already handled above.
    co_await answerOf(dialog);
    co_return *chosen;
}

DigitSpinBox::DigitSpinBox(QString language, int width, QWidget* parent)
    : QSpinBox(parent), m_language(std::move(language)), m_width(width)
{
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Stepping past an end carries on at the other: minute 59 goes up to 0, and 0 down to 59.
    setWrapping(true);
    setAlignment(Qt::AlignCenter);
    // The application's style sheet sets the fields' font; this one is larger.
    setStyleSheet(QStringLiteral("QSpinBox { font-size: %1px; }").arg(textFont(TextStyle::displaySmall).pixelSize()));
}

QString DigitSpinBox::textFromValue(int value) const
{
    // Pads with zeros up to the width and does not cut longer numbers: 7 becomes 07 at width 2 and
    // stays 7 at width 1. Padding comes first, so the added zeros are turned into the language's
    // digits too.
    QString digits = QString::number(value).rightJustified(m_width, u'0');
    return localizeAsciiDigits(digits, m_language);
}

int DigitSpinBox::valueFromText(const QString& text) const
{
    // Text that gives no number counts as the minimum, for instance 0 for minutes and 1 for hours
    // on a 12-hour clock.
    return int(parseLocalizedInt(text).value_or(minimum()));
}

QValidator::State DigitSpinBox::validate(QString& input, int&) const
{
    // Shown in the interface's digits whichever were typed.
    input = toLanguageDigits(input, m_language);
    // An emptied field is allowed while typing, so that the old number can be deleted before a new
    // one is entered.
    if (input.trimmed().isEmpty())
        return QValidator::Intermediate;
    const std::optional<std::int64_t> value = parseLocalizedInt(input);
    if (!value)
        return QValidator::Invalid;
    // Further digits would only raise the number, so it is refused at once: 60 cannot be typed as
    // minutes. A number below the minimum remains Intermediate, as with the 0 that begins 07 when
    // the range is 1 to 12.
    if (*value > maximum())
        return QValidator::Invalid;
    return *value >= minimum() ? QValidator::Acceptable : QValidator::Intermediate;
}

TimePickerDialog::TimePickerDialog(QWidget* host, const QTime& initial, bool use24Hour)
    : ContentDialog(host, AppLocalizations::of(host).pickerTimeTitle(), new QWidget,
                    {AppLocalizations::of(host).pickerCancel(), AppLocalizations::of(host).pickerOk()})
    , m_use24Hour(use24Hour)
{
    setObjectName(QStringLiteral("timePicker"));
    button(0)->setObjectName(QStringLiteral("timePickerCancel"));
    button(1)->setObjectName(QStringLiteral("timePickerOk"));
    connect(button(0), &QPushButton::clicked, this, [this] { finish(0); });
    connect(button(1), &QPushButton::clicked, this, [this] { finish(1); });
    const AppLocalizations& l10n = AppLocalizations::of(host);
    const QString language = languageOf(host);

    QWidget* body = content();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // Hours before minutes, left to right, as the clock is written in all three languages.
    auto* clock = new QWidget(body);
    clock->setLayoutDirection(Qt::LeftToRight);
    auto* row = new QHBoxLayout(clock);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // A 24-hour clock shows 07, a 12-hour clock 7.
    m_hour = new DigitSpinBox(language, use24Hour ? 2 : 1, clock);
    m_hour->setObjectName(QStringLiteral("timePickerHour"));
    m_hour->setAccessibleName(l10n.pickerHour());
    m_hour->setRange(use24Hour ? 0 : 1, use24Hour ? 23 : 12);
    // On a 12-hour clock both 0 and 12 show as 12, and 15 shows as 3. The period buttons below
    // hold the half of the day this drops.
    m_hour->setValue(use24Hour ? initial.hour() : (initial.hour() % 12 == 0 ? 12 : initial.hour() % 12));
    m_minute = new DigitSpinBox(language, 2, clock);
    m_minute->setObjectName(QStringLiteral("timePickerMinute"));
    m_minute->setAccessibleName(l10n.pickerMinute());
    m_minute->setRange(0, 59);
    m_minute->setValue(initial.minute());
    for (DigitSpinBox* box : {m_hour, m_minute}) {
        box->setMinimumWidth(96);
        box->setMinimumHeight(72);
    }
    auto* colon = new ThemedLabel(QStringLiteral(":"), TextStyle::displaySmall, PaletteRole::ink, clock);
    row->addStretch(1);
    row->addWidget(m_hour);
    row->addWidget(colon);
    row->addWidget(m_minute);
    row->addStretch(1);
    column->addWidget(clock);
    // Only the 12-hour clock has these buttons. Index 1 stands for hours from 12 on, and time()
    // reads it back the same way, so the order of dayPeriods matters.
    if (!use24Hour) {
        m_period = new SegmentedButtons(dayPeriods(language), body);
        m_period->setObjectName(QStringLiteral("timePickerPeriod"));
        m_period->setAccessibleName(l10n.pickerPeriod());
        for (int i = 0; i < m_period->count(); ++i)
            m_period->segment(i)->setObjectName(QStringLiteral("timePickerPeriod-%1").arg(i));
        m_period->setShowsCheckMark(false);
        m_period->setCurrentIndex(initial.hour() >= 12 ? 1 : 0);
        column->addWidget(m_period);
    }
}

TimePickerDialog::~TimePickerDialog() = default;

QTime TimePickerDialog::time() const
{
    int hour = m_hour->value();
    // Undoes the 12-hour form set up in the constructor: 12 becomes 0, and the second period adds
    // 12. So 12 in the first period is hour 0, 12 in the second is 12, and 3 in the second is 15.
    if (!m_use24Hour)
        hour = hour % 12 + (m_period && m_period->currentIndex() == 1 ? 12 : 0);
    return QTime(hour, m_minute->value());
}

QCoro::Task<std::optional<QTime>> pickTime(QWidget* host, QTime initial, bool use24Hour)
{
    auto* dialog = new TimePickerDialog(host, initial, use24Hour);
    auto chosen = std::make_shared<std::optional<QTime>>();
    // As in pickDate, the time is read while the dialog finishes, since the dialog may be gone
    // once the coroutine resumes.
    QObject::connect(dialog, &ModalOverlay::finished, dialog, [dialog, chosen](int answer) {
        if (answer == 1)
            *chosen = dialog->time();
    });
    dialog->present();
    co_await answerOf(dialog);
    co_return *chosen;
}

}  // namespace velu
