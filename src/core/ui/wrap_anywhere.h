#pragma once

#include <QString>

class QFont;
class QWidget;

namespace velu {

// Wrapping for text a person typed, where one word may be wider than the
// widget (a name with no space): lines break at word boundaries and, inside
// a word too wide for a line, at any character.

// Whether word wrap alone would leave a line of `text` wider than `width`.
bool overflowsAtWords(const QFont& font, const QString& text, int width);
// The height of `text` wrapped so within `width`, each line of it a paragraph
// in its own direction as shown in `widget`.
int heightWrappedAnywhere(const QFont& font, const QString& text, int width, const QWidget* widget);

}  // namespace velu
