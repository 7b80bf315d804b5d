#pragma once

class QWidget;

namespace velu {

// A widget made after the rest of its window comes last in the window's tab
// order. An editor that makes one part of itself again puts that part's
// stops back in their place with these.

// Puts `part` and its widgets that take focus by Tab right after `after`, in
// the order they were made; hidden ones too, so they keep their place for when
// they show.
void placeInTabOrder(QWidget* after, QWidget* part);
// The last widget of `part` that takes focus by Tab; `part` itself when none does.
QWidget* lastTabStop(QWidget* part);

}  // namespace velu
