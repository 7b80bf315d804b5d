#pragma once

class QAbstractButton;
class QWidget;

namespace velu {

// One option of a single choice, read as a radio button with its checked
// state (Qt reads every checkable button that is not auto-exclusive as a
// check box, whatever group it is in).
void markSingleChoice(QAbstractButton* button);
// A section title, read as a heading named by its text.
void markHeading(QWidget* label);
// A button that opens a web page or mail, read as a link.
void markLink(QAbstractButton* button);
// A focusable item of a list that is no button (a reminder time), read as a
// list item named by its accessible name.
void markListItem(QWidget* item);
// Tells screen readers that `widget` now shows a message to be said at once,
// wherever the focus is (a result that came in, a failure): an alert
// event from it, named by its text.
void announceAlert(QWidget* widget);

}  // namespace velu
