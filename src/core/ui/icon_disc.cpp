/*
 * Paints an icon over a filled circle, both sized at construction; only the glyph can change
 * later, and a new one triggers a repaint.
 */
#include "core/ui/icon_disc.h"

#include "core/ui/theme/palette_theme.h"

#include <QPainter>

namespace velu {

IconDisc::IconDisc(char16_t glyph, int diameter, qreal iconSize, PaletteRole fill, IconForm form, QWidget* parent)
    : QWidget(parent), m_glyph(glyph), m_iconSize(iconSize), m_fill(fill), m_form(form)
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

IconDisc::~IconDisc() = default;

void IconDisc::setGlyph(char16_t glyph)
{
    if (glyph == m_glyph)
        return;
    m_glyph = glyph;
    update();
}

void IconDisc::paintEvent(QPaintEvent*)
{
    const VeluPalette palette = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette.color(m_fill));
    // Uses the full rect without an inset, so the circle touches the widget's edges and spans the
    // whole diameter.
    p.drawEllipse(QRectF(rect()));
    paintIcon(p, QRectF(rect()), m_glyph, m_iconSize, palette.primary, m_form);
}

}  // namespace velu
