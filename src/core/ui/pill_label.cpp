/*
 * Paints a text centred on a filled pill and asks for a size that fits it. sizeHint() keeps its
 * last measurement with the font it was made in; setText() drops it, and a changed font is noticed
 * at the next call.
 */
#include "core/ui/pill_label.h"

#include "core/ui/text_direction.h"
#include "core/ui/theme/palette_theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace velu {

PillLabel::PillLabel(TextStyle style, PaletteRole fill, PaletteRole ink, QWidget* parent)
    : QWidget(parent), m_style(style), m_fill(fill), m_ink(ink)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

PillLabel::~PillLabel() = default;

void PillLabel::setText(const QString& text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    m_hint = QSize();
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize PillLabel::sizeHint() const
{
    const QFont font = textFont(m_style);
    // An invalid size means not measured yet. A text 50 wide in a font 16 high gives 70x24: 10 on
    // each side, 4 above and below.
    if (!m_hint.isValid() || font != m_hintFont) {
        const QFontMetrics metrics(font);
        m_hint = {metrics.horizontalAdvance(m_text) + 20, metrics.height() + 8};
        m_hintFont = font;
    }
    return m_hint;
}

void PillLabel::paintEvent(QPaintEvent*)
{
    const VeluPalette palette = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette.color(m_fill));
    const QRectF box = rect();
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setFont(textFont(m_style));
    p.setPen(palette.color(m_ink));
    drawParagraph(p, box, Qt::AlignCenter, m_text, this);
}

}  // namespace velu
