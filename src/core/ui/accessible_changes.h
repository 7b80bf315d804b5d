#pragma once

class QWidget;

namespace velu {

// Screen readers keep what they were told of a control and learn of a change
// only by its event; Qt sends none for a new tooltip (a control's
// description) or for a name computed from what a widget holds. Installed
// once for the process: a tooltip change tells of the new description.
void installAccessibleChanges();

// `widget`'s accessible name and description are computed (a card named by
// its texts, a pane by its page): they are read again after it repaints or
// the language changes, and a change is told to screen readers.
void watchComputedText(QWidget* widget);

}  // namespace velu
