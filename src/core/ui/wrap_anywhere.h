#pragma once

#include <QString>
#include <Qt>

class QFont;
class QPainter;
class QRectF;
class QWidget;

namespace velu {

// Wrapping for text a person typed, where one word may be wider than the
// widget (a name with no space): lines break at word boundaries and, inside
// a word too wide for a line, at any character. In time linear in the text:
// the text is laid out in windows a few lines long, each from a line's start
// (Qt's own wrap measures the whole rest of a long word again for every line
// it fills).

// Whether word wrap alone would leave a line of `text` wider than `width`.
bool overflowsAtWords(const QFont& font, const QString& text, int width);
// The height of `text` wrapped so within `width`, each line of it a paragraph
// in its own direction as shown in `widget`.
int heightWrappedAnywhere(const QFont& font, const QString& text, int width, const QWidget* widget);
// Draws `text` wrapped so in `box` with the painter's pen, from the top, each
// line in its paragraph's direction, aligned by `alignment` (horizontal flags)
// as `widget` aligns its text.
void drawWrappedAnywhere(QPainter& painter, const QRectF& box, const QFont& font, const QString& text,
                         Qt::Alignment alignment, const QWidget* widget);

}  // namespace velu
