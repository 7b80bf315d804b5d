/*
 * Lays the text out with QTextLayout and takes height, line count and painting from that one
 * cached layout. layoutFor builds it on demand, stacking the lines at a fixed pitch. A change of
 * text, direction, alignment or font goes through invalidate, which makes the cache stale and asks
 * the parent layout for a new size; a change of role only repaints.
 */
#include "core/ui/line_spaced_text.h"

#include "core/ui/theme/palette_theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace velu {

LineSpacedText::LineSpacedText(const QString& text, const QFont& font, qreal lineHeight, PaletteRole role,
                               QWidget* parent)
    : QWidget(parent), m_text(text), m_lineHeight(lineHeight), m_role(role)
{
    setFont(font);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    readableTextSupport();
    setAccessibleName(text);
}

LineSpacedText::~LineSpacedText() = default;

void LineSpacedText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    invalidate();
}

void LineSpacedText::setRole(PaletteRole role)
{
    m_role = role;
    update();
}

void LineSpacedText::setTextDirection(std::optional<Qt::LayoutDirection> direction)
{
    m_direction = direction;
    invalidate();
}

Qt::LayoutDirection LineSpacedText::textDirection() const
{
    return m_direction.value_or(layoutDirection());
}

void LineSpacedText::setHorizontalAlignment(Qt::Alignment align)
{
    m_align = align & Qt::AlignHorizontal_Mask;
    invalidate();
}

void LineSpacedText::invalidate()
{
    // No real width equals -1, so the next layoutFor call builds anew.
    m_layoutWidth = -1;
    updateGeometry();
    update();
}

QTextLayout& LineSpacedText::layoutFor(int width) const
{
    // One width is kept at a time: a size hint asked for between two paints makes the next paint
    // lay out again.
    if (m_layout && m_layoutWidth == width)
        return *m_layout;
    m_layout = std::make_unique<QTextLayout>(m_text, font());
    const Qt::LayoutDirection direction = textDirection();
    QTextOption option;
    option.setTextDirection(direction);
    // QTextLayout does not mirror leading and trailing: say which edge.
    Qt::Alignment horizontal = Qt::AlignLeft;
    // Otherwise the text goes right when exactly one of "trailing" and "right to left" holds:
    // leading in Arabic gives right, trailing in Arabic gives left.
    if (m_align == Qt::AlignHCenter)
        horizontal = Qt::AlignHCenter;
    else if ((m_align == Qt::AlignTrailing) != (direction == Qt::RightToLeft))
        horizontal = Qt::AlignRight;
    option.setAlignment(horizontal | Qt::AlignAbsolute);
    // A word wider than the line is broken inside rather than run over the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);

    // pixelSize() is -1 for a font set in points, which then takes its metrics' height as the
    // base. A 16 pixel font at 1.5 gives a pitch of 24.
    const qreal pitch =
        font().pixelSize() > 0 ? font().pixelSize() * m_lineHeight : QFontMetricsF(font()).height() * m_lineHeight;
    const QFontMetricsF metrics(font());
    // The glyphs sit in the middle of each line's pitch, as a line height does.
    const qreal lead = (pitch - metrics.height()) / 2;
    qreal y = 0;
    m_layout->beginLayout();
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(std::max(1, width));
        // With a pitch of 24 and metrics 19 high, lines start at 2.5, 26.5 and 50.5. A pitch below
        // the metrics' height makes the lead negative and moves the lines up.
        line.setPosition(QPointF(0, y + lead));
        y += pitch;
    }
    m_layout->endLayout();
    m_layoutWidth = width;
    m_layoutHeight = y;
    return *m_layout;
}

int LineSpacedText::lineCount() const
{
    return layoutFor(width()).lineCount();
}

int LineSpacedText::heightForWidth(int width) const
{
    layoutFor(width);
    return int(std::ceil(m_layoutHeight));
}

QSize LineSpacedText::sizeHint() const
{
    // The extra pixel keeps a small difference between measured and laid-out width from wrapping
    // the last word.
    const int w = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text))) + 1;
    return {w, heightForWidth(w)};
}

QSize LineSpacedText::minimumSizeHint() const
{
    // The width may shrink to nothing, while the height is what the text needs at the present
    // width.
    return {0, heightForWidth(std::max(1, width()))};
}

void LineSpacedText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(paletteOf(this).color(m_role));
    layoutFor(width()).draw(&painter, QPointF(0, 0));
}

void LineSpacedText::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange)
        invalidate();
    QWidget::changeEvent(event);
}

}  // namespace velu
