#pragma once

#include "core/theme/palette.h"

#include <QPointer>
#include <QWidget>

namespace velu {

// WCAG contrast ratio of two opaque colours (1..21).
qreal contrastRatio(const QColor& a, const QColor& b);

// The ring's colour in `palette`: its primary where that stands out at least
// 3:1 from every surface a control sits on (background, tint, card), else ink.
QColor focusRingColor(const VeluPalette& palette);

// The ring around the widget with the keyboard focus: a 2 px stroke 1 px
// outside its edge, following its shape (the radius in the dynamic property
// "veluFocusRadius", else a pill for buttons and 8), drawn on the window
// above everything and clipped only by the scroll areas and the window it
// lies in (inside the edge where those leave no room). It shows while input
// comes from the keyboard. Text fields (their own 2 px border) and widgets
// whose "veluFocusRing" property is false get none.
class FocusRing : public QWidget {
    Q_OBJECT
public:
    explicit FocusRing(QWidget* window);

    // The ring on screen now, or none.
    static FocusRing* shown();

    QWidget* target() const { return m_target; }
    void setTarget(QWidget* target, qreal radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_target;
    qreal m_radius = 8;
};

// Makes the application's ring keeper once (installKeyboardRules calls it).
void installFocusRing();

}  // namespace velu
