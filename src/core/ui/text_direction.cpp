/*
 * Draws a paragraph in its own direction, whatever the direction of the interface. The widget
 * versions pass on the widget's direction, or left-to-right without a widget.
 */
#include "core/ui/text_direction.h"

#include <QPainter>
#include <QRectF>
#include <QWidget>

namespace velu {

Qt::LayoutDirection paragraphDirection(const QString& text, const QWidget* widget)
{
    return paragraphDirection(text, widget ? widget->layoutDirection() : Qt::LeftToRight);
}

void drawParagraph(QPainter& painter, const QRectF& box, int flags, const QString& text, const QWidget* widget)
{
    drawParagraph(painter, box, flags, text, widget ? widget->layoutDirection() : Qt::LeftToRight);
}

void drawParagraph(QPainter& painter, const QRectF& box, int flags, const QString& text, Qt::LayoutDirection interface)
{
    const Qt::LayoutDirection before = painter.layoutDirection();
    painter.setLayoutDirection(paragraphDirection(text, interface));
    // Without AlignAbsolute Qt would swap left and right alignment for right-to-left text.
    painter.drawText(box, flags | Qt::AlignAbsolute, text);
    // Put back so that the caller's later drawing keeps its direction.
    painter.setLayoutDirection(before);
}

}  // namespace velu
