/*
 * Paints a round close button from the palette in one of two looks, chosen at construction, which
 * settles its size, glyph and background. QAbstractButton supplies clicks and the pressed state;
 * paintEvent reads pressed, focus and hover afresh.
 */
#include "core/ui/close_button.h"

#include "core/ui/icons.h"
#include "core/ui/theme/palette_theme.h"

#include <QPainter>

namespace velu {

CloseButton::CloseButton(Look look, QWidget* parent) : QAbstractButton(parent), m_look(look)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Relies on m_look, already set in the initialiser list, since sizeHint() chooses by it.
    setFixedSize(sizeHint());
}

CloseButton::~CloseButton() = default;

QSize CloseButton::sizeHint() const
{
    return m_look == Look::plain ? QSize(40, 40) : QSize(28, 28);
}

void CloseButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const VeluPalette palette = paletteOf(this);
    const bool active = isDown() || hasFocus() || underMouse();
    // Leaves 2 px around the disc: 36 across in the 40 button, 24 in the 28.
    const QRectF disc = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.setPen(Qt::NoPen);
    if (m_look == Look::plain) {
        if (active) {
            // Pressing doubles the wash; at rest this look has no disc.
            p.setBrush(withAlpha(palette.ink, isDown() ? 0.12 : 0.06));
            p.drawEllipse(disc);
        }
        paintIcon(p, rect(), icons::close, 20, palette.inkMuted);
        return;
    }
    p.setBrush(active ? palette.highlight : withAlpha(palette.card, 0.92));
    p.drawEllipse(disc);
    paintIcon(p, QRectF(rect()), icons::close, 16, palette.ink);
}

}  // namespace velu
