#pragma once

class QWidget;

namespace velu {

// Whatever takes the focus inside a scroll area (a page's body, a sideways
// strip of chips, one inside the other) is scrolled fully into view by every
// area around it, innermost first, in either direction of the interface. Qt
// scrolls only on a Tab that starts inside the area, and the mirror way right
// to left; a focus coming from outside (the rail, a page shown again, a row
// built anew) stayed where the area left it. A click keeps the view still.
void installFocusReveal();

// Scrolls every scroll area around `widget` so that it shows whole, `margin`
// from the edges where there is room.
void revealInScrollAreas(QWidget* widget, int margin = 16);

}  // namespace velu
