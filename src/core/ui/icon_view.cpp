/*
 * Shows a single glyph whose colour and direction are settled at paint time: the stored glyph
 * stays unmirrored, and glyph() returns it as it was set.
 */
#include "core/ui/icon_view.h"

#include "core/ui/decorative.h"
#include "core/ui/icons.h"
#include "core/ui/theme/palette_theme.h"

#include <QPainter>

namespace velu {

IconView::IconView(char16_t glyph, int size, PaletteRole role, QWidget* parent)
    : QWidget(parent), m_glyph(glyph), m_role(role)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    markDecorative(this);
}

IconView::~IconView() = default;

void IconView::setGlyph(char16_t glyph, PaletteRole role)
{
    // Both values are compared together, so changing the two at once costs one repaint.
    if (glyph != m_glyph || role != m_role) {
        m_glyph = glyph;
        m_role = role;
        update();
    }
}

void IconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintIcon(painter, QRectF(rect()), mirroredGlyph(m_glyph, layoutDirection()), width(),
              paletteOf(this).color(m_role));
}

}  // namespace velu
