#include "core/ui/icons.h"

#include "core/theme/fonts.h"

#include <QFont>
#include <QPainter>

namespace velu {

void paintIcon(QPainter& painter, const QRectF& box, char16_t glyph, qreal size, const QColor& color, IconForm form)
{
    QFont font(form == IconForm::rounded ? kIconsRoundFamily : kIconsOutlinedFamily);
    font.setPixelSize(qMax(1, qRound(size)));
    font.setHintingPreference(QFont::PreferNoHinting);
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, QString(QChar(glyph)));
    painter.restore();
}

}  // namespace velu
