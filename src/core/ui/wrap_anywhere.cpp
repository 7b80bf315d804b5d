#include "core/ui/wrap_anywhere.h"

#include "core/ui/text_direction.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QWidget>
#include <QtMath>

#include <algorithm>
#include <functional>

namespace velu {
namespace {

// The first window: a few lines of typical text.
constexpr qsizetype kFirstWindow = 512;
// The least window after a line: each next one is twice the last line, so a
// long word wrapped into short lines shapes a little more than itself.
constexpr qsizetype kLeastWindow = 32;

// One wrapped line of a paragraph: where it starts, how long it is, its height.
struct Line {
    qsizetype start = 0;
    qsizetype length = 0;
    qreal height = 0;
};

QTextOption wrapOption(Qt::LayoutDirection direction, Qt::Alignment alignment = {})
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(direction);
    return option;
}

// Calls `each` with the lines of one paragraph (no line feed in it). Each line
// is the first line of a window of the text from its start. A line that ends
// before the window does ends where it would in the whole text: the word it
// broke before, or inside, is no narrower for what lies beyond the window. One
// that takes the whole window is laid out again from one twice as long.
void forEachLine(const QFont& font, const QString& paragraph, int width, Qt::LayoutDirection direction,
                 const std::function<void(const Line&)>& each)
{
    const QString text = paragraph.isEmpty() ? QStringLiteral(" ") : paragraph;
    const QTextOption option = wrapOption(direction);
    qsizetype start = 0;
    qsizetype window = kFirstWindow;
    while (start < text.size()) {
        const bool whole = start + window >= text.size();
        const QString part = whole ? text.mid(start) : text.mid(start, window);
        QTextLayout layout(part, font);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(width);
        layout.endLayout();
        const qsizetype length = std::max(1, line.textLength());
        if (!whole && length >= part.size()) {
            window *= 2;
            continue;
        }
        each(Line{start, length, line.height()});
        start += length;
        window = std::max(kLeastWindow, 2 * length);
    }
}

}  // namespace

bool overflowsAtWords(const QFont& font, const QString& text, int width)
{
    if (width <= 0 || text.isEmpty())
        return false;
    return QFontMetrics(font).boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text).width() > width;
}

int heightWrappedAnywhere(const QFont& font, const QString& text, int width, const QWidget* widget)
{
    const qreal leading = QFontMetricsF(font).leading();
    qreal total = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        qreal height = -leading;
        forEachLine(font, paragraph, width, paragraphDirection(paragraph, widget),
                    [&](const Line& line) { height += leading + line.height; });
        total += std::max<qreal>(height, 0);
    }
    return qCeil(total);
}

void drawWrappedAnywhere(QPainter& painter, const QRectF& box, const QFont& font, const QString& text,
                         Qt::Alignment alignment, const QWidget* widget)
{
    const qreal leading = QFontMetricsF(font).leading();
    qreal y = box.top();
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        const Qt::LayoutDirection direction = paragraphDirection(paragraph, widget);
        // Aligned as the widget aligns its text, each line in its paragraph's direction.
        const Qt::LayoutDirection aligned = widget ? widget->layoutDirection() : direction;
        const QTextOption option = wrapOption(
            direction, QStyle::visualAlignment(aligned, alignment & Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute);
        bool first = true;
        forEachLine(font, paragraph, int(box.width()), direction, [&](const Line& wrapped) {
            if (!first)
                y += leading;
            first = false;
            QTextLayout layout(paragraph.mid(wrapped.start, wrapped.length), font);
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(box.width());
            layout.endLayout();
            if (y < box.bottom())
                layout.draw(&painter, QPointF(box.left(), y));
            y += wrapped.height;
        });
    }
}

}  // namespace velu
