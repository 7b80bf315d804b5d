#include "core/ui/wrap_anywhere.h"

#include "core/ui/text_direction.h"

#include <QFont>
#include <QFontMetrics>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace velu {

bool overflowsAtWords(const QFont& font, const QString& text, int width)
{
    if (width <= 0 || text.isEmpty())
        return false;
    return QFontMetrics(font).boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text).width() > width;
}

int heightWrappedAnywhere(const QFont& font, const QString& text, int width, const QWidget* widget)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const qreal leading = QFontMetricsF(font).leading();
    qreal total = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph.isEmpty() ? QStringLiteral(" ") : paragraph, font);
        option.setTextDirection(paragraphDirection(paragraph, widget));
        layout.setTextOption(option);
        qreal height = -leading;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            height += leading + line.height();
        }
        layout.endLayout();
        total += std::max<qreal>(height, 0);
    }
    return qCeil(total);
}

}  // namespace velu
