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

}  // namespace velu
