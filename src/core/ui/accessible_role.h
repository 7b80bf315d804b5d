#pragma once

class QAbstractButton;
class QString;
class QWidget;

namespace velu {

// One option of a single choice, read as a radio button with its checked
// state (Qt reads every checkable button that is not auto-exclusive as a
// check box, whatever group it is in).
void markSingleChoice(QAbstractButton* button);
// The container of the options of one single choice, read as a group named
// `name` (when given: the caller renames it with the language), else by its
// accessible name or the label whose buddy it is; a reader says that name as
// the focus enters the options.
void markGroup(QWidget* group, const QString& name = {});
// A section title, read as a heading named by its text.
void markHeading(QWidget* label);
// A button that opens a web page or mail, read as a link.
void markLink(QAbstractButton* button);
// A focusable item of a list that is no button (a reminder time), read as a
// list item named by its accessible name.
void markListItem(QWidget* item);
// Whether one of the marks above gave `widget` its role.
bool hasMarkedRole(const QWidget* widget);
// Tells screen readers that `widget` now shows a message to be said at once,
// wherever the focus is (a result that came in, a failure): an alert
// event from it, and its name said through the window's message line.
void announceAlert(QWidget* widget);
// Says `text` (in the interface language) at once through the message line
// of `from`'s window, wherever the focus is.
void announce(QWidget* from, const QString& text);
// A change a person must hear at the focus (a count, a toggle's new state, a
// page turned): said as announce when the focus is on `widget` or inside it,
// since readers do not speak the new name of the focused control; nothing
// otherwise (the focus arriving there reads the new name).
void announceAtFocus(QWidget* widget, const QString& text);
// Gives `widget` this accessible name and tool tip (its description), each
// only when it changes: every set tells the readers of a change.
void setAccessibleTexts(QWidget* widget, const QString& name, const QString& description);

}  // namespace velu
