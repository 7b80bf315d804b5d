#pragma once

#include <QString>
#include <Qt>

namespace velu {

// The direction a paragraph of `text` runs in on a screen laid out in
// `interface`: the interface's own, unless the text holds letters of the
// other direction only (an English credit line on an Arabic screen, a
// language's name in its own script). Never a guess from the first strong
// letter, which turns "۴ گھنٹے ۵۰ منٹ" or "استخدم GPS …" around.
Qt::LayoutDirection paragraphDirection(const QString& text, Qt::LayoutDirection interface);

// `text` led by the mark of its paragraph direction (RLM or LRM), for the
// few places that hand text to a Qt control which would otherwise guess its
// direction from the first strong letter. Unchanged when the guess is right.
QString withDirectionMark(const QString& text, Qt::LayoutDirection interface);

}  // namespace velu
