/*
 * Lays out text by hand in at most a set number of lines and paints them one under another.
 * linesFor does the breaking and eliding for both heightForWidth and paintEvent, so the height
 * given to a layout matches what is drawn at that width. Nothing is cached: lines are worked out
 * again from the text, font and direction at each call, and changes to these ask the layout for a
 * new size.
 */
#include "core/ui/clamped_text.h"

#include "core/ui/text_direction.h"
#include "core/ui/theme/palette_theme.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

namespace velu {

// The limit is raised to at least 1, since linesFor recognises the last line by comparing with
// m_maxLines − 1; a limit of 0 would match no line and leave the text unclamped.
ClampedText::ClampedText(TextStyle style, PaletteRole role, int maxLines, QWidget* parent)
    : QWidget(parent), m_role(role), m_maxLines(std::max(1, maxLines)), m_lineHeight(textStyle(style).lineHeightPx())
{
    setFont(textFont(style));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

ClampedText::~ClampedText() = default;

void ClampedText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

int ClampedText::lineHeight() const
{
    return qCeil(m_lineHeight);
}

QStringList ClampedText::linesFor(int width) const
{
    QStringList lines;
    if (m_text.isEmpty() || width <= 0)
        return lines;
    QTextLayout layout(m_text, font());
    QTextOption option;
    // Breaks inside a word when it is wider than the line, so a long unbroken word does not run
    // out of the widget.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(paragraphDirection(m_text, this));
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With a limit of 2, the first line is taken as broken and the second receives everything
        // from its start on. elidedText leaves that unchanged when it fits, and simplified() turns
        // line breaks in it into spaces.
        if (lines.size() == m_maxLines - 1) {
            // The last line allowed takes the rest of the text, elided.
            const QString rest = m_text.mid(line.textStart());
            lines << fontMetrics().elidedText(rest.simplified(), Qt::ElideRight, width);
            break;
        }
        lines << m_text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

int ClampedText::heightForWidth(int width) const
{
    // Empty text still takes one line, so the height does not drop to 0.
    return std::max<int>(1, int(linesFor(width).size())) * lineHeight();
}

QSize ClampedText::sizeHint() const
{
    const int natural = fontMetrics().horizontalAdvance(m_text);
    // Long text asks for 320 and wraps from there. The width is raised to 1 for the height,
    // because linesFor returns nothing at 0.
    const int width = std::min(natural, 320);
    return {width, heightForWidth(std::max(width, 1))};
}

QSize ClampedText::minimumSizeHint() const
{
    return {0, lineHeight()};
}

void ClampedText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(paletteOf(this).color(m_role));
    const Qt::Alignment side = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    int y = 0;
    for (const QString& line : linesFor(width())) {
        drawParagraph(p, QRectF(0, y, width(), lineHeight()), int(side | Qt::AlignVCenter), line, this);
        y += lineHeight();
    }
}

void ClampedText::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Both change how the text breaks or how wide it is, so the size hints are out of date.
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange)
        updateGeometry();
}

}  // namespace velu
