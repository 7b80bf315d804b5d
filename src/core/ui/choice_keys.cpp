#include "core/ui/choice_keys.h"

#include <QKeyEvent>

namespace velu {

int choiceStep(const QKeyEvent& key, Qt::LayoutDirection direction)
{
    if (key.modifiers() & ~Qt::KeypadModifier)
        return 0;
    const bool mirrored = direction == Qt::RightToLeft;
    switch (key.key()) {
    case Qt::Key_Down:
        return 1;
    case Qt::Key_Up:
        return -1;
    case Qt::Key_Right:
        return mirrored ? -1 : 1;
    case Qt::Key_Left:
        return mirrored ? 1 : -1;
    default:
        return 0;
    }
}

}  // namespace velu
