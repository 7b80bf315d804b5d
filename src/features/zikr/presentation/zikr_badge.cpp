/*
 * Draws a short text centred on a translucent rounded pill and asks the layout for a fixed size
 * measured from that text, so sizeHint and paintEvent have to use the same text style.
 */
#include "features/zikr/presentation/zikr_badge.h"

#include "core/theme/text_styles.h"
#include "core/ui/theme/palette_theme.h"

#include <QPainter>

namespace velu {

ZikrBadge::ZikrBadge(QString text, QWidget* parent) : QWidget(parent), m_text(std::move(text))
{
    setObjectName(QStringLiteral("zikrBadge"));
    setAccessibleName(m_text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

ZikrBadge::~ZikrBadge() = default;

QSize ZikrBadge::sizeHint() const
{
    const QFontMetrics metrics(textFont(TextStyle::labelMedium));
    // Leaves 12 px at each side and 4 px above and below: metrics of 60 × 16 give 84 × 24, which
    // paintEvent rounds with a radius of 12.
    return {metrics.horizontalAdvance(m_text) + 24, metrics.height() + 8};
}

void ZikrBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const VeluPalette palette = paletteOf(this);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(palette.accent, 0.12));
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.setFont(textFont(TextStyle::labelMedium));
    p.setPen(palette.secondary);
    p.setLayoutDirection(layoutDirection());
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

}  // namespace velu
