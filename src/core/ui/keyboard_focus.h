#pragma once

#include <QList>
#include <Qt>

class QAbstractScrollArea;
class QWidget;

namespace velu {

// The widgets inside `root` that Tab stops at, in the window's focus-chain
// order: shown within `root`, enabled, taking Tab focus, not handing it on to
// a proxy.
QList<QWidget*> tabStops(const QWidget* root);

// Gives the focus to the first Tab stop inside `root` (`root` itself when it
// is one). False when there is none.
bool focusFirstControl(QWidget* root, Qt::FocusReason reason = Qt::OtherFocusReason);

// A scrolling body is a Tab stop of its own only when what it holds has none:
// then it is read from there, with the arrow and page keys.
void focusBodyWhenBare(QAbstractScrollArea* body, const QWidget* content);

// Process-wide keyboard rules, installed once on the application: Return and
// Enter click the focused button as Space does, and whether the last input
// came from the keyboard (which is when focus rings show).
void installKeyboardRules();
bool lastInputWasKeyboard();

}  // namespace velu
