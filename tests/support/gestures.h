#pragma once

class QString;
class QWidget;

namespace velu::test {

// A drag of `distance` pixels across `widget` from its end edge towards its
// start edge (leftwards, or rightwards in a right-to-left layout), in 20-pixel moves.
void swipeTowardsStart(QWidget* widget, int distance);

// Types `text` into `target` as a keyboard of its script would (QTest::keyClicks
// takes Latin-1 only), then lets the event loop turn once.
void typeInto(QWidget* target, const QString& text);

}  // namespace velu::test
