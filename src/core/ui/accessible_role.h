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
// event from it, named by its text.
void announceAlert(QWidget* widget);

}  // namespace velu
