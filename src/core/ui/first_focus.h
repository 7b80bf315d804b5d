#pragma once

class QWidget;

namespace velu {

// Gives `target` the focus once, the first time it shows: a page whose content
// arrives after it opened starts where the work is (the tap area of a count,
// a form's first field) instead of on Back, where the router put the focus
// while the page was loading. Only while the focus is still on `page` or
// nowhere: one the person has taken elsewhere stays there.
void focusWhenFirstShown(QWidget* page, QWidget* target);

}  // namespace velu
