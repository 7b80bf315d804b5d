#pragma once

#include "core/text/paragraph_direction.h"

class QPainter;
class QRectF;
class QWidget;

namespace velu {

// paragraphDirection for text shown in `widget`, whose direction is the interface's.
Qt::LayoutDirection paragraphDirection(const QString& text, const QWidget* widget);

// Draws `text` in `box` as one paragraph in `paragraphDirection(text, widget)`.
// `flags` hold the alignment as seen on the screen (a right-to-left screen
// passes Qt::AlignRight for its start edge): it is never mirrored again.
void drawParagraph(QPainter& painter, const QRectF& box, int flags, const QString& text, const QWidget* widget);
// The same on a screen laid out in `interface`.
void drawParagraph(QPainter& painter, const QRectF& box, int flags, const QString& text, Qt::LayoutDirection interface);

}  // namespace velu
