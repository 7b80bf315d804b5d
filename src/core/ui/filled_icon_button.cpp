/*
 * Paints a round button by hand: the base class supplies the pressed, enabled and focus states
 * that choose the disc's look, so only the glyph is kept here and changing it asks for a repaint.
 */
#include "core/ui/filled_icon_button.h"

#include "core/ui/icons.h"
#include "core/ui/theme/palette_theme.h"

#include <QPainter>

namespace velu {

FilledIconButton::FilledIconButton(char16_t glyph, QWidget* parent) : QAbstractButton(parent), m_glyph(glyph)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(40, 40);
}

FilledIconButton::~FilledIconButton() = default;

void FilledIconButton::setGlyph(char16_t glyph)
{
    if (glyph != m_glyph) {
        m_glyph = glyph;
        update();
    }
}

void FilledIconButton::paintEvent(QPaintEvent*)
{
    const VeluPalette palette = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset leaves a disc 38 across, so its antialiased edge is not cut at the widget's
    // bounds.
    const QRectF disc = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor fill = isDown() ? palette.primary.darker(115) : palette.primary;
    if (!isEnabled())
        fill.setAlphaF(0.38);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(disc);
    if (hasFocus()) {
        // A 2 px pen straddles its path, so an inset of 1 puts the stroke's outer edge on the
        // disc's edge.
        p.setPen(QPen(palette.accent, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(disc.adjusted(1, 1, -1, -1));
    }
    paintIcon(p, rect(), m_glyph, 24, palette.onPrimary);
}

}  // namespace velu
