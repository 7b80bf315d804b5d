/*
 * Draws a single line of text that is cut anew to the current width at each paint, so a resize
 * needs no stored result, and the setters skip the repaint when the value is unchanged.
 */
#include "core/ui/elided_line.h"

#include "core/ui/text_direction.h"
#include "core/ui/theme/palette_theme.h"

#include <QPainter>
#include <QtMath>

namespace velu {

ElidedLine::ElidedLine(TextStyle style, PaletteRole role, QWidget* parent) : QWidget(parent), m_role(role)
{
    setFont(textFont(style));
    // Ignored keeps a long text from widening the layout around it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Rounded up, so a line height of 22.4 would give 23 whole pixels.
    setFixedHeight(qCeil(textStyle(style).lineHeightPx()));
}

ElidedLine::~ElidedLine() = default;

void ElidedLine::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    update();
}

void ElidedLine::setRole(PaletteRole role)
{
    if (role == m_role)
        return;
    m_role = role;
    update();
}

void ElidedLine::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(paletteOf(this).color(m_role));
    const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, width());
    const Qt::Alignment side = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    drawParagraph(p, rect(), int(side | Qt::AlignVCenter), shown, this);
}

}  // namespace velu
