#pragma once

#include <Qt>

class QKeyEvent;

namespace velu {

// The step an arrow takes through the options of a single choice laid out in
// `direction`: Right and Left by where the options stand (mirrored from right
// to left), Down and Up along their order; 0 for any other key or with a
// modifier (the keypad's aside).
int choiceStep(const QKeyEvent& key, Qt::LayoutDirection direction);

}  // namespace velu
