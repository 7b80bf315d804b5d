/*
 * Paints a flat icon button whose look is worked out anew at each paint, from the button's state
 * and the current palette.
 */
#include "features/quran/presentation/quran_icon_button.h"

#include "core/theme/palette_theme.h"
#include "core/ui/icons.h"

#include <QPainter>

namespace velu {

QuranIconButton::QuranIconButton(char16_t glyph, QWidget* parent) : QAbstractButton(parent), m_glyph(glyph)
{
    setCursor(Qt::PointingHandCursor);
    // A mouse click gives no focus, so the wash does not linger after one.
    setFocusPolicy(Qt::TabFocus);
    // Makes Qt repaint on enter and leave, which the underMouse() test in paintEvent relies on.
    setAttribute(Qt::WA_Hover);
}

QuranIconButton::~QuranIconButton() = default;

void QuranIconButton::paintEvent(QPaintEvent*)
{
    const VeluPalette palette = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isEnabled() && (isDown() || underMouse() || hasFocus())) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(palette.primary, isDown() ? 0.16 : 0.08));
        p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
    paintIcon(p, rect(), m_glyph, 24, isEnabled() ? palette.ink : withAlpha(palette.inkMuted, 0.38));
}

}  // namespace velu
