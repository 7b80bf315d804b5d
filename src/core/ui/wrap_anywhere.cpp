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

// The first window: a few lines of typical text, and a name whole.
constexpr qsizetype kFirstWindow = 512;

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

// Calls `each` with the lines of one paragraph (no line feed in it), each with
// the laid out line that holds it. The paragraph is laid out in windows of its
// text, each from a line's start: a line that ends before its window does ends
// where it would in the whole text (the word it broke before, or inside, is no
// narrower for what lies beyond the window); the line that reaches the
// window's end starts the next window. A window that is one line is laid out
// again twice as long. So the text is shaped about once, and a long word is
// measured again only within a window.
void forEachLine(const QFont& font, const QString& paragraph, int width, const QTextOption& option,
                 const std::function<void(const Line&, const QTextLine&)>& each)
{
    const QString text = paragraph.isEmpty() ? QStringLiteral(" ") : paragraph;
    qsizetype start = 0;
    qsizetype window = kFirstWindow;
    while (start < text.size()) {
        const bool whole = start + window >= text.size();
        const QString part = whole ? text.mid(start) : text.mid(start, window);
        QTextLayout layout(part, font);
        layout.setTextOption(option);
        layout.beginLayout();
        qsizetype taken = 0;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            const qsizetype end = line.textStart() + std::max(1, line.textLength());
            if (!whole && end >= part.size())
                break;
            taken = end;
        }
        layout.endLayout();
        if (taken == 0) {
            window *= 2;
            continue;
        }
        qsizetype longest = 0;
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            if (line.textStart() >= taken)
                break;
            const qsizetype length = std::max(1, line.textLength());
            longest = std::max(longest, length);
            each(Line{start + line.textStart(), length, line.height()}, line);
        }
        start += taken;
        window = std::max(kFirstWindow, 2 * longest);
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
        forEachLine(font, paragraph, width, wrapOption(paragraphDirection(paragraph, widget)),
                    [&](const Line& line, const QTextLine&) { height += leading + line.height; });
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
        forEachLine(font, paragraph, int(box.width()), option, [&](const Line& wrapped, const QTextLine& line) {
            if (!first)
                y += leading;
            first = false;
            if (y < box.bottom())
                line.draw(&painter, QPointF(box.left(), y));
            y += wrapped.height;
        });
    }
}

}  // namespace velu
