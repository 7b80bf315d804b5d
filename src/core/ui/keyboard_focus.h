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
// The same for a page that may be scrolled: the first Tab stop of which some
// part shows, else the first.
bool focusFirstShownControl(QWidget* root, Qt::FocusReason reason);

// Which end of what a view shows takes the focus.
enum class ShownEnd { first, last };

// When a key or the wheel scrolled the focused widget inside `content` out of
// `viewport`, moves the focus to the first or the last Tab stop of `content`
// wholly shown there (else partly shown), so the next Tab goes on from what
// the person sees instead of jumping back. A focused widget taller than the
// view keeps the focus while part of it shows.
void keepFocusInView(const QWidget* viewport, const QWidget* content, ShownEnd end);

// Before `old` makes way for `replacement` (a part built again), moves a focus
// held inside `old` to the widget of the same object name inside
// `replacement`, else to its first Tab stop; `replacement` is shown first.
void handFocusOver(QWidget* old, QWidget* replacement);

// A view that a reader reaches and reads with the keys (a scrolling body, a
// mushaf page) is read as a pane called by the body it lies in, its sheet's,
// dialog's or page's title, else by its first heading (unless it has a name
// of its own).
void readAsBody(QWidget* view);

// A scrolling body is a Tab stop of its own only when what it holds has none:
// then it is read from there, with the arrow and page keys, as readAsBody.
void focusBodyWhenBare(QAbstractScrollArea* body, const QWidget* content);

// Process-wide keyboard rules, installed once on the application: Return and
// Enter click the focused button as Space does, the platform's Back key
// (Alt+Left here) presses the page's Back wherever the focus is, and whether
// the last input came from the keyboard (which is when focus rings show);
// what takes the focus scrolls into view (installFocusReveal).
void installKeyboardRules();
bool lastInputWasKeyboard();

}  // namespace velu
