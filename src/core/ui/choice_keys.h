#pragma once

#include <QList>
#include <Qt>

class QAbstractButton;
class QKeyEvent;

namespace velu {

// The step an arrow takes through the options of a single choice laid out in
// `direction`: Right and Left by where the options stand (mirrored from right
// to left), Down and Up along their order; 0 for any other key or with a
// modifier (the keypad's aside).
int choiceStep(const QKeyEvent& key, Qt::LayoutDirection direction);

// Makes `options`, the buttons of one single choice in their order, one Tab
// stop: the checked one (the first while none is) is reached by Tab, and the
// arrows (choiceStep) choose the option they come to and take the focus
// there; the ends stop them. Follows each option's toggling. Qt's
// auto-exclusive buttons are no such stop: every one is a Tab stop until one
// first takes the focus, which then stays the stop whether chosen or not.
void keepOneChoiceStop(const QList<QAbstractButton*>& options);

}  // namespace velu
