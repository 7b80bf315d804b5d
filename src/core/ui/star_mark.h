#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace velu {

// The eight-point star ornament: an outlined star with a small filled core.
class StarMark : public QWidget {
    Q_OBJECT
public:
    StarMark(const QColor& colour, double size, QWidget* parent = nullptr);
    ~StarMark() override;
    // Repaints only when the colour changes.
    void setColour(const QColor& colour);
    QColor colour() const { return m_colour; }

    // The outline's stroke width for a side s: max(s / 18, 1.2).
    static double strokeWidth(double side);
    static void paint(QPainter& painter, const QSizeF& box, const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
};

// The decode width of a full-width photograph: the screen's logical width
// times its pixel ratio, rounded, clamped to 200..2048.
int photoDecodeWidth(const QWidget* widget);
int photoDecodeWidth(double logicalWidth, double devicePixelRatio);

}  // namespace velu
