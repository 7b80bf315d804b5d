/*
 * Measures and paints rows made of an optional icon, a title with an optional subtitle, and a
 * trailing control, mirrored right to left, and describes them to assistive technology. paintEvent
 * fills the background, then paintContent places the parts and leaves the trailing one to
 * paintTrailing, of which the switch and radio rows have their own. Painting and heightForWidth
 * both take the text's width from textArea, so the height asked for fits the lines that are drawn.
 */
#include "core/ui/list_rows.h"

#include "core/ui/accessible_role.h"
#include "core/ui/icons.h"
#include "core/ui/soft_card.h"
#include "core/ui/text_direction.h"
#include "core/ui/theme/palette_theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velu {
namespace {

constexpr qreal kSide = 16;
// Holds a 24 wide glyph at the outer edge and 16 of gap before the text.
constexpr qreal kIconSlot = 40;
constexpr int kRowHeight = 56;
// Room for a subtitle of one line; heightForWidth adds what further lines need.
constexpr int kSubtitledRowHeight = 72;

// Made only by rowFactory, and only for ListRow and the rows derived from it: the static casts
// below depend on that.
class RowAccessible final : public QAccessibleWidget {
public:
    RowAccessible(QWidget* row, QAccessible::Role role) : QAccessibleWidget(row, role) {}
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        // An accessible name set on the row wins; without one the title is read.
        if (t == QAccessible::Name && button()->accessibleName().isEmpty())
            return button()->text();
        // A subtitle takes the place of any accessible description set on the row.
        if (t == QAccessible::Description && !static_cast<ListRow*>(widget())->subtitle().isEmpty())
            return static_cast<ListRow*>(widget())->subtitle();
        return QAccessibleWidget::text(t);
    }
    QAccessible::Role role() const override
    {
        // Asked at each call, so a row that opens a link is read as a link whatever role the
        // factory gave it.
        const auto* row = qobject_cast<const ListRow*>(widget());
        return row && row->opensLink() ? QAccessible::Link : QAccessibleWidget::role();
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (role() == QAccessible::Link)
            s.linked = true;
        // QAccessibleWidget knows nothing of buttons, so the checked state has to be added here.
        if (button()->isCheckable()) {
            s.checkable = true;
            s.checked = button()->isChecked();
        }
        return s;
    }
    QStringList actionNames() const override { return {button()->isCheckable() ? toggleAction() : pressAction()}; }
    // The name is ignored because just one action is offered: a click, which toggles a checkable
    // row and presses another.
    void doAction(const QString&) override { button()->click(); }
};

// Qt asks with the object's own class name first, then with its base classes' names, until a
// factory answers. A class derived from ListRow and not named here is therefore read as a button.
// The names must carry the namespace, as the meta-object gives them, and null leaves the object to
// other factories.
QAccessibleInterface* rowFactory(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    // A row marked with a role of its own (markSingleChoice) is read as marked.
    if (!widget || hasMarkedRole(widget))
        return nullptr;
    if (className == QLatin1String("velu::SwitchRow"))
        return new RowAccessible(widget, QAccessible::CheckBox);
    if (className == QLatin1String("velu::RadioRow"))
        return new RowAccessible(widget, QAccessible::RadioButton);
    if (className == QLatin1String("velu::ListRow"))
        return new RowAccessible(widget, QAccessible::Button);
    return nullptr;
}

}  // namespace

ListRow::ListRow(const QString& title, const QString& subtitle, QWidget* parent)
    : QAbstractButton(parent), m_subtitle(subtitle)
{
    // A static local runs this once in the process, when the first row is built.
    static const bool installed = [] {
        QAccessible::installFactory(rowFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setText(title);
    // Has Qt repaint the row as the pointer enters and leaves, which the hover fill in paintEvent
    // needs.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    followSubtitleHeight();
}

ListRow::~ListRow() = default;

void ListRow::followSubtitleHeight()
{
    // A layout keeps a fixed row at its size hint: a row with a subtitle may
    // grow, to the height its subtitle's lines need at its width.
    setSizePolicy(QSizePolicy::Expanding, m_subtitle.isEmpty() ? QSizePolicy::Fixed : QSizePolicy::Preferred);
}

void ListRow::setIcon(std::optional<char16_t> glyph)
{
    m_icon = glyph;
    // The icon's slot narrows the text, so the subtitle may wrap to another number of lines.
    updateGeometry();
    update();
}

void ListRow::setSubtitle(const QString& subtitle)
{
    if (subtitle == m_subtitle)
        return;
    // Stored before the event is sent: a reader that asks for the description on hearing of the
    // change gets the new one.
    m_subtitle = subtitle;
    // The subtitle is the row's description (a setting's value): readers keep
    // the one they were told until they hear of a change.
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    // The policy depends on whether there is a subtitle at all, so it is set again before the
    // layout is asked to measure.
    followSubtitleHeight();
    updateGeometry();
    update();
}

void ListRow::setDestructive(bool on)
{
    m_destructive = on;
    update();
}

void ListRow::setShowsChevron(bool on)
{
    m_chevron = on;
    // As with the icon, the text's width changes and with it perhaps the row's height.
    updateGeometry();
    update();
}

QSize ListRow::sizeHint() const
{
    // Counts one line of subtitle, since the width is not known here; heightForWidth gives the
    // real height.
    return QSize(320, m_subtitle.isEmpty() ? kRowHeight : kSubtitledRowHeight);
}

QSize ListRow::minimumSizeHint() const
{
    return QSize(120, sizeHint().height());
}

bool ListRow::hasHeightForWidth() const
{
    return !m_subtitle.isEmpty();
}

int ListRow::heightForWidth(int width) const
{
    if (m_subtitle.isEmpty())
        return kRowHeight;
    // The base height already includes one line, so only the excess is added: with a line of 16
    // and a subtitle measured at 48, the row is 72 + 32 = 104 high.
    const qreal oneLine = QFontMetricsF(textFont(TextStyle::bodySmall)).height();
    const qreal lines =
        subtitleHeight(textArea(QRectF(0, 0, width, kSubtitledRowHeight).adjusted(kSide, 0, -kSide, 0)).width());
    return kSubtitledRowHeight + int(std::ceil(lines - oneLine));
}

qreal ListRow::subtitleHeight(qreal width) const
{
    const QFontMetricsF metrics(textFont(TextStyle::bodySmall));
    // With no width left there is nothing to wrap in; one line's height keeps the row at its base
    // height.
    if (width <= 0)
        return metrics.height();
    // The rectangle is far taller than any subtitle, so only the width limits the wrapping. The
    // result is at least one line high.
    return std::max(metrics.height(),
                    metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, m_subtitle).height());
}

QRectF ListRow::contentRect() const
{
    return QRectF(rect()).adjusted(kSide, 0, -kSide, 0);
}

QRectF ListRow::textArea(const QRectF& content) const
{
    // In a row 320 wide with icon and chevron the content runs from 16 to 304. The text gets 56 to
    // 268 left to right and 52 to 264 right to left: 212 either way, after 40 for the icon and 24
    // + 12 for the chevron and its gap.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QRectF area = content;
    if (m_icon)
        area = rtl ? area.adjusted(0, 0, -kIconSlot, 0) : area.adjusted(kIconSlot, 0, 0, 0);
    if (const qreal trailing = trailingWidth(); trailing > 0)
        area = rtl ? area.adjusted(trailing + 12, 0, 0, 0) : area.adjusted(0, 0, -trailing - 12, 0);
    return area;
}

qreal ListRow::trailingWidth() const
{
    // Zero means no trailing part: textArea then leaves no gap and paintContent skips
    // paintTrailing.
    return m_chevron ? 24 : 0;
}

void ListRow::paintTrailing(QPainter& painter, const QRectF& area)
{
    const VeluPalette palette = paletteOf(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (m_chevron) {
        const QRectF chevron = rtl ? QRectF(area.left(), area.top(), 24, area.height())
                                   : QRectF(area.right() - 24, area.top(), 24, area.height());
        paintIcon(painter, chevron, rtl ? icons::chevronLeft : icons::chevronRight, 22, palette.inkMuted);
    }
}

void ListRow::paintEvent(QPaintEvent*)
{
    const VeluPalette palette = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Fills stay inside the rounded card that holds the row.
    const QPainterPath card = enclosingCardShape(this);
    // An empty shape is not set as a clip, since it would hide the fills altogether.
    if (!card.isEmpty())
        p.setClipPath(card);
    // A pressed row and the chosen radio row get the full highlight, ahead of the paler hover
    // fill. A switch that is on is left out: its track shows the state.
    if (isDown() || (isCheckable() && isChecked() && qobject_cast<RadioRow*>(this)))
        p.fillRect(rect(), palette.highlight);
    else if (underMouse())
        p.fillRect(rect(), withAlpha(palette.highlight, 0.6));
    // The clip is for the fills only; icon, text and control are painted without it.
    p.setClipping(false);
    paintContent(p);
}

void ListRow::paintContent(QPainter& p)
{
    const VeluPalette palette = paletteOf(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF content = contentRect();
    if (m_icon) {
        const QRectF slot = rtl ? QRectF(content.right() - kIconSlot, content.top(), kIconSlot, content.height())
                                : QRectF(content.left(), content.top(), kIconSlot, content.height());
        // The glyph keeps to the slot's outer edge, so the 16 of gap falls on the text's side in
        // both directions.
        const QRectF glyph = rtl ? slot.adjusted(kIconSlot - 24, 0, 0, 0) : slot.adjusted(0, 0, 24 - kIconSlot, 0);
        const QColor iconColour = m_destructive ? palette.error : palette.primary;
        paintIcon(p, glyph, *m_icon, 24, isEnabled() ? iconColour : palette.inkMuted);
    }
    // The tail lies at the far edge from the icon, in the strip that textArea keeps free of text.
    if (const qreal trailing = trailingWidth(); trailing > 0) {
        const QRectF beside =
            m_icon ? (rtl ? content.adjusted(0, 0, -kIconSlot, 0) : content.adjusted(kIconSlot, 0, 0, 0)) : content;
        const QRectF tail = rtl ? QRectF(beside.left(), beside.top(), trailing, beside.height())
                                : QRectF(beside.right() - trailing, beside.top(), trailing, beside.height());
        paintTrailing(p, tail);
    }
    const QRectF area = textArea(content);
    const Qt::Alignment side = rtl ? Qt::AlignRight : Qt::AlignLeft;
    const QFont titleFont = textFont(TextStyle::bodyLarge);
    const QColor titleColour = m_destructive ? palette.error : palette.ink;
    const QColor ink = isEnabled() ? titleColour : withAlpha(titleColour, 0.38);
    p.setPen(ink);
    p.setFont(titleFont);
    const QFontMetricsF titleMetrics(titleFont);
    if (m_subtitle.isEmpty()) {
        // The title stays on one line and is cut with an ellipsis, so its length never changes the
        // row's height.
        drawParagraph(p, area, Qt::AlignVCenter | side, titleMetrics.elidedText(text(), Qt::ElideRight, area.width()),
                      this);
        return;
    }
    // The subtitle wraps: a row is as high as its subtitle's lines need (heightForWidth).
    const qreal subHeight = subtitleHeight(area.width());
    // Title, a gap of 2 and subtitle are centred as one block: in a row 72 high, with a title of
    // 24 and a subtitle of 16, the block is 42 and starts 15 down.
    const qreal block = titleMetrics.height() + 2 + subHeight;
    const qreal top = area.top() + (area.height() - block) / 2;
    drawParagraph(p, QRectF(area.left(), top, area.width(), titleMetrics.height()), Qt::AlignVCenter | side,
                  titleMetrics.elidedText(text(), Qt::ElideRight, area.width()), this);
    p.setFont(textFont(TextStyle::bodySmall));
    p.setPen(palette.inkMuted);
    drawParagraph(p, QRectF(area.left(), top + titleMetrics.height() + 2, area.width(), subHeight),
                  Qt::AlignVCenter | side | Qt::TextWordWrap, m_subtitle, this);
}

SwitchRow::SwitchRow(const QString& title, const QString& subtitle, QWidget* parent) : ListRow(title, subtitle, parent)
{
    // Makes a click toggle the row, and makes RowAccessible report a checked state.
    setCheckable(true);
}

SwitchRow::~SwitchRow() = default;

QRectF SwitchRow::switchRect() const
{
    // Works out the same tail that paintContent passes to paintTrailing, so the switch's place can
    // be had outside a paint as well.
    const QRectF area = contentRect();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF tail = rtl ? QRectF(area.left(), area.top(), trailingWidth(), area.height())
                            : QRectF(area.right() - trailingWidth(), area.top(), trailingWidth(), area.height());
    return QRectF(tail.center().x() - 26, tail.center().y() - 16, 52, 32);
}

void SwitchRow::paintTrailing(QPainter& painter, const QRectF&)
{
    const VeluPalette palette = paletteOf(this);
    const QRectF track = switchRect();
    const bool on = isChecked();
    painter.setPen(on ? Qt::NoPen : QPen(palette.line, 2));
    painter.setBrush(on ? palette.primary : palette.tint);
    // The inset of 1 keeps the outline, 2 wide, within the 52 by 32 box; the track left is 30
    // high, so a radius of 15 rounds its ends fully.
    painter.drawRoundedRect(track.adjusted(1, 1, -1, -1), 15, 15);
    // The knob sits at the trailing end when on (mirrored right to left).
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // On goes right and off left, swapped right to left: on in Arabic compares true with true and
    // gives left.
    const bool atRight = on != rtl;
    const qreal knob = on ? 24 : 16;
    // 16 is half the track's height, so the knob shares its centre with the rounded end: 4 of
    // margin around the large knob, 8 around the small one.
    const QPointF centre(atRight ? track.right() - 16 : track.left() + 16, track.center().y());
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? palette.onPrimary : palette.inkMuted);
    painter.drawEllipse(centre, knob / 2, knob / 2);
}

RadioRow::RadioRow(const QString& title, const QString& subtitle, QWidget* parent) : ListRow(title, subtitle, parent)
{
    setCheckable(true);
    // Qt unchecks the other auto-exclusive buttons of the same parent. The rows of one choice must
    // share a parent, and separate choices need separate parents.
    setAutoExclusive(true);
}

RadioRow::~RadioRow() = default;

void RadioRow::paintTrailing(QPainter& painter, const QRectF& area)
{
    const VeluPalette palette = paletteOf(this);
    const QPointF centre = area.center();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(isChecked() ? palette.primary : palette.inkMuted, 2));
    // The ring's stroke reaches in to a radius of 8, which leaves 3 clear around the dot of radius
    // 5.
    painter.drawEllipse(centre, 9, 9);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.primary);
        painter.drawEllipse(centre, 5, 5);
    }
}

}  // namespace velu
