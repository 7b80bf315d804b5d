/*
 * Paints a round button in the palette read at each repaint, the wash first and the glyph over it,
 * turned to suit the layout direction.
 */
#include "core/ui/round_icon_button.h"

#include "core/ui/icons.h"
#include "core/ui/theme/palette_theme.h"

#include <QPainter>

namespace velu {

RoundIconButton::RoundIconButton(char16_t glyph, PaletteRole role, QWidget* parent)
    : QAbstractButton(parent), m_glyph(glyph), m_role(role)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(40, 40);
}

RoundIconButton::~RoundIconButton() = default;

void RoundIconButton::setGlyph(char16_t glyph, PaletteRole role)
{
    if (glyph != m_glyph || role != m_role) {
        m_glyph = glyph;
        m_role = role;
        update();
    }
}

void RoundIconButton::paintEvent(QPaintEvent*)
{
    const VeluPalette palette = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isEnabled() && (isDown() || underMouse() || hasFocus())) {
        QColor wash = palette.primary;
        // Pressed wins over hover and focus: 0.16 even with the pointer still over the button.
        wash.setAlphaF(isDown() ? 0.16 : 0.08);
        p.setPen(Qt::NoPen);
        p.setBrush(wash);
        // One pixel in on each side, a circle of 38 in the box of 40, so its smoothed edge is not
        // clipped.
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    // A disabled button shows its glyph faded, as the text of a disabled control.
    QColor colour = isEnabled() ? palette.color(m_role) : palette.inkMuted;
    // This fades inkMuted; the button's own role is ignored while disabled.
    if (!isEnabled())
        colour.setAlphaF(0.38);
    paintIcon(p, rect(), mirroredGlyph(m_glyph, layoutDirection()), 24, colour);
}

}  // namespace velu
