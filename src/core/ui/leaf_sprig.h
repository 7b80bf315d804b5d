#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QWidget>

class QPainter;

namespace velu {

// Paints a curved stem with five alternating leaves into the square of side
// `size` at the origin.
void paintLeafSprig(QPainter& painter, double size, const QColor& colour);

// Where a leaf sits: its base on the stem, the stem's direction there and the
// leaf's axis (radians, clockwise on screen from the x axis).
struct LeafPlacement {
    QPointF base;
    double stemAngle = 0;
    double axisAngle = 0;
};
QList<LeafPlacement> leafPlacements(double size);

// The sprig in a size × size box; decorative.
class LeafSprig : public QWidget {
    Q_OBJECT
public:
    LeafSprig(const QColor& colour, int size = 56, QWidget* parent = nullptr);
    ~LeafSprig() override;

    // Repaints only when the colour differs.
    void setColour(const QColor& colour);
    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
};

}  // namespace velu
