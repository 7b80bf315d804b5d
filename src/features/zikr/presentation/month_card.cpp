/*
 * Shows the current month as a heading, a count and a grid of day dots. The card reads the month
 * activity and the clock, writes the two labels and hands the days to the grid; activity changes
 * arrive as a refresh request, while construction and a locale change refresh directly. The grid
 * keeps its own copy of the days and shows each done day twice, as a painted dot and as a
 * transparent child widget carrying its name. Both take their place from cellRect, so its geometry
 * must stay in step with the weekday row and heightForWidth.
 */
#include "features/zikr/presentation/month_card.h"

#include "core/l10n/date_names.h"
#include "core/text/digits.h"
#include "core/text/separators.h"
#include "core/theme/text_styles.h"
#include "core/time/clock_provider.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "features/zikr/application/zikr_today.h"
#include "features/zikr/domain/zikr.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velu {

double monthDotSize(double width)
{
    // At a width of 252 a column is 36 and the dot 24; the dot stays at 28 from 280 up and at 20
    // from 224 down.
    return std::clamp(width / 7 - 12, 20.0, 28.0);
}

MonthCard::MonthCard(Scope& scope, QWidget* parent) : SoftCard(nullptr, false, parent), m_scope(scope)
{
    setObjectName(QStringLiteral("zikr-month"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    m_month = new ThemedLabel(QString(), TextStyle::titleMedium, PaletteRole::ink, body);
    m_month->setObjectName(QStringLiteral("zikrMonthTitle"));
    m_count = new ThemedLabel(QString(), TextStyle::labelMedium, PaletteRole::inkMuted, body);
    m_count->setObjectName(QStringLiteral("zikrMonthCount"));
    m_count->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    m_count->setWordWrap(true);
    heading->addWidget(m_month);
    heading->addWidget(m_count, 1);
    column->addLayout(heading);
    m_grid = new MonthGridView(body);
    column->addWidget(m_grid);
    setChild(body);
    // The callback ignores the values it is given, because refresh reads the provider again. The
    // subscription is kept in a member of the card.
    m_activity = m_scope.listen(
        monthActivityProvider, [this](const auto&, const auto&) { m_refresh.request(); }, this);
    // Fills the labels and the grid at once, as they are created empty.
    refresh();
}

MonthCard::~MonthCard() = default;

QString MonthCard::headingText() const
{
    return m_month->text();
}

QString MonthCard::countText() const
{
    return m_count->text();
}

void MonthCard::changeEvent(QEvent* event)
{
    SoftCard::changeEvent(event);
    // The texts are composed in code, so a new language reaches them only by composing them again.
    if (event->type() == QEvent::LocaleChange)
        refresh();
}

void MonthCard::refresh()
{
    // While there is no value, the month is still drawn, with no done days and no run.
    const AsyncValue<MonthActivity>& value = m_scope.read(monthActivityProvider);
    const std::optional<MonthActivity> activity = value.hasValue() ? std::optional(value.value()) : std::nullopt;
    // Before the first activity, the clock's local date stands for today.
    const LocalDay today = activity ? activity->today : LocalDay::fromDate(m_scope.read(clockProvider)().date());
    const QSet<LocalDay> done = activity ? activity->days : QSet<LocalDay>{};
    const int run = activity ? activity->run : 0;
    m_grid->setMonth(today.year, today.month, done, today);

    const MonthGrid month = monthGrid(today.year, today.month);
    // Counts by walking the month's own days, so a done day from another month would not add to
    // the number.
    int n = 0;
    for (const LocalDay& day : month.days)
        n += done.contains(day) ? 1 : 0;
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const QString language = languageOf(this);
    m_month->setText(monthAndYear(today.year, today.month, language));
    QString count = n == 0 ? l10n.zikrMonthNoDays() : l10n.zikrMonthDays(n, digitsOf(this, n));
    // A run of one day is left out; from two on it is appended after the language's wide
    // separator.
    if (run > 1)
        count += partSeparator(language, SeparatorRoom::wide) + l10n.zikrMonthRun(digitsOf(this, run));
    m_count->setText(count);
}

MonthGridView::MonthGridView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("zikrMonthGrid"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

MonthGridView::~MonthGridView() = default;

// Takes over the month, rebuilds the markers and repaints. The days and the done set must be
// stored before the markers are made, because naming and placing walk both to match markers to
// days.
void MonthGridView::setMonth(int year, int month, const QSet<LocalDay>& done, const LocalDay& today)
{
    const MonthGrid grid = monthGrid(year, month);
    // The blanks need no comparison: the same list of days is the same month and so has the same
    // blanks. Returning here keeps the existing marker widgets when nothing changed.
    if (grid.days == m_days && done == m_done && today == m_today)
        return;
    m_days = grid.days;
    m_blanks = grid.leadingBlanks;
    m_done = done;
    m_today = today;
    qDeleteAll(m_markers);
    m_markers.clear();
    // A named, transparent marker over each done day, for tests and assistive technology.
    for (const LocalDay& day : m_days) {
        if (!m_done.contains(day))
            continue;
        auto* marker = new QWidget(this);
        marker->setObjectName(QStringLiteral("day-") + day.toString());
        marker->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A child added to a parent that is already visible stays hidden until it is shown.
        marker->show();
        m_markers.append(marker);
    }
    nameMarkers();
    // Another month can need another number of rows, so the layout has to ask for the height
    // again.
    updateGeometry();
    placeMarkers();
    update();
}

void MonthGridView::nameMarkers()
{
    // Read as the interface says a date, in its words and digits.
    const QString language = languageOf(this);
    // The index moves on at done days only, in the order of m_days, which is the order the markers
    // were appended in.
    int marker = 0;
    for (const LocalDay& day : std::as_const(m_days)) {
        if (m_done.contains(day))
            m_markers[marker++]->setAccessibleName(mediumDateWithYear(day.toDate(), language));
    }
}

int MonthGridView::heightForWidth(int width) const
{
    const double d = monthDotSize(width);
    // One weekday row plus the day cells rounded up to whole weeks. With 5 blanks and 31 days, (36
    // + 6) / 7 gives 6, so 7 rows; at a width of 320 the dot is 28 and the height 7 * 32 = 224.
    const int rows = 1 + (m_blanks + int(m_days.size()) + 6) / 7;
    return int(std::ceil(rows * (d + 4)));
}

QSize MonthGridView::sizeHint() const
{
    return {320, heightForWidth(320)};
}

QRectF MonthGridView::cellRect(int n) const
{
    const double cell = width() / 7.0;
    const double h = dotSize() + 4;
    // Cells are counted from 0 with the blanks included, and row 0 belongs to the weekday names.
    // With 2 blanks, day 1 has index 2: row 1, column 2. At a width of 350 its x is 100, or 200
    // when mirrored for right to left.
    const int index = m_blanks + n - 1;
    const int row = 1 + index / 7;
    const int column = index % 7;
    const double x = layoutDirection() == Qt::RightToLeft ? width() - (column + 1) * cell : column * cell;
    return QRectF(x, row * h, cell, h);
}

void MonthGridView::placeMarkers()
{
    const double d = dotSize();
    int marker = 0;
    for (int i = 0; i < m_days.size(); ++i) {
        if (!m_done.contains(m_days[i]))
            continue;
        const QRectF cell = cellRect(i + 1);
        QRectF dot(0, 0, d, d);
        dot.moveCenter(cell.center());
        m_markers[marker++]->setGeometry(dot.toRect());
    }
}

void MonthGridView::resizeEvent(QResizeEvent*)
{
    // The column width and the dot size both follow the widget's width, so the markers must be
    // moved with it.
    placeMarkers();
}

void MonthGridView::changeEvent(QEvent* event)
{
    // A change of direction mirrors the columns, which moves the markers; a change of locale
    // alters only how their dates are read out.
    if (event->type() == QEvent::LayoutDirectionChange)
        placeMarkers();
    else if (event->type() == QEvent::LocaleChange)
        nameMarkers();
    QWidget::changeEvent(event);
}

void MonthGridView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const VeluPalette palette = paletteOf(this);
    const QString language = languageOf(this);
    const double cell = width() / 7.0;
    const double d = dotSize();
    const double h = d + 4;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    p.setFont(textFont(TextStyle::labelSmall));
    p.setPen(palette.inkMuted);
    // Repeats the mirroring of cellRect so that each name stands over its column; column 0 is
    // weekday 1.
    for (int column = 0; column < 7; ++column) {
        const double x = rtl ? width() - (column + 1) * cell : column * cell;
        p.drawText(QRectF(x, 0, cell, h), Qt::AlignCenter, narrowWeekdayName(column + 1, language));
    }
    for (int i = 0; i < m_days.size(); ++i) {
        const LocalDay& day = m_days[i];
        QRectF dot(0, 0, d, d);
        dot.moveCenter(cellRect(i + 1).center());
        const QString number = localizedDigits(day.day, language);
        QColor ink = palette.ink;
        // Done is tested before today, so a completed today is filled and not ringed.
        if (m_done.contains(day)) {
            p.setPen(Qt::NoPen);
            p.setBrush(palette.primary);
            p.drawEllipse(dot);
            ink = palette.onPrimary;
        } else if (day == m_today) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(palette.primary, 1));
            p.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
        } else if (day.isAfter(m_today)) {
            ink = withAlpha(palette.inkMuted, 0.5);
        }
        // The branches above leave different pens behind, so the pen is set again for the number.
        p.setPen(ink);
        p.drawText(dot, Qt::AlignCenter, number);
    }
}

}  // namespace velu
