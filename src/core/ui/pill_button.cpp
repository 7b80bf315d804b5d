/*
 * Paints a button made of an icon and an optional label, as a bordered pill or flat. sizeHint()
 * and paintEvent() each hold the same icon size, padding, gap and font, and must change together
 * or the label is cut or misplaced. The label lives in the base class's text; setLabel() asks for
 * a new layout, and the width that grants decides how much of the label is shown.
 */
#include "core/ui/pill_button.h"

#include "core/theme/text_styles.h"
#include "core/ui/icons.h"
#include "core/ui/text_direction.h"
#include "core/ui/theme/palette_theme.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace velu {

PillButton::PillButton(char16_t glyph, bool pill, QWidget* parent)
    : QAbstractButton(parent), m_glyph(glyph), m_pill(pill)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

PillButton::~PillButton() = default;

void PillButton::setLabel(const QString& label)
{
    if (label == text())
        return;
    setText(label);
    setAccessibleName(label);
    updateGeometry();
    update();
}

QSize PillButton::sizeHint() const
{
    const int icon = m_pill ? 16 : 20;
    const int pad = m_pill ? 12 : 4;
    int w = pad * 2 + icon;
    if (!text().isEmpty()) {
        w += 6
             + QFontMetrics(textFont(m_pill ? TextStyle::labelLarge : TextStyle::titleMedium)).horizontalAdvance(text())
             + 1;
    }
    // A pill with a label 50 wide asks for 24 + 16 + 6 + 50 + 1 = 97; without a label it asks for
    // 40. The maximum limits the width alone.
    return {std::min(w, m_maxWidth), m_pill ? 36 : 40};
}

void PillButton::paintEvent(QPaintEvent*)
{
    const VeluPalette palette = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, the border's 1-wide pen falls on whole pixels and stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = box.height() / 2;
    if (m_pill) {
        p.setPen(QPen(palette.line, 1));
        p.setBrush(palette.card);
        p.drawRoundedRect(box, radius, radius);
    }
    if (isDown() || hasFocus()) {
        QColor wash = palette.primary;
        wash.setAlphaF(0.10);
        p.setPen(Qt::NoPen);
        p.setBrush(wash);
        p.drawRoundedRect(box, radius, radius);
    }
    const int icon = m_pill ? 16 : 20;
    const int pad = m_pill ? 12 : 4;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The painter does not mirror by itself. In a pill 97 wide read right to left, the icon starts
    // at 69 and the text box runs from 12 to 63, which leaves the gap of 6.
    const QRectF iconBox(rtl ? width() - pad - icon : pad, (height() - icon) / 2.0, icon, icon);
    paintIcon(p, iconBox, m_glyph, icon, palette.primary);
    if (text().isEmpty()) {
        return;
    }
    const QFont font = textFont(m_pill ? TextStyle::labelLarge : TextStyle::titleMedium);
    p.setFont(font);
    p.setPen(palette.ink);
    const double textWidth = width() - pad * 2 - icon - 6;
    const QRectF textBox(rtl ? pad : pad + icon + 6, 0, textWidth, height());
    const QString shown = QFontMetrics(font).elidedText(text(), Qt::ElideRight, int(textWidth));
    drawParagraph(p, textBox, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), shown, this);
}

}  // namespace velu
