#pragma once

class QWidget;

namespace velu::test {

// A drag of `distance` pixels across `widget` from its end edge towards its
// start edge (leftwards, or rightwards in a right-to-left layout), in 20-pixel moves.
void swipeTowardsStart(QWidget* widget, int distance);

}  // namespace velu::test
