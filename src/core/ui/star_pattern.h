#pragma once

#include "core/ui/star_geometry.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QPainter;

namespace velu {

// Paints the 4.8.8 star lattice. The lattice is rebuilt at every paint (it is
// cheap and never cached); the owner repaints only when shouldRepaint says so.
struct StarPatternPainter {
    QColor colour;
    double edge = 20;
    double contactAngle = kStarContactAngle;
    double stroke = 1;
    // When set the lattice is stroked again, thinner, giving each strap a core.
    std::optional<QColor> secondColour;
    // Octagon centres lie at origin + (i·p, j·p).
    QPointF origin;

    // All lattice segments over `rect`, each its own sub-path.
    QPainterPath latticeFor(const QRectF& rect) const;
    // Strokes the lattice over (0, 0, size), clipped to it.
    void paint(QPainter& painter, const QSizeF& size) const;
    bool shouldRepaint(const StarPatternPainter& previous) const;
    // The width of the second stroke: stroke − 2, at least 0.5.
    double secondStrokeWidth() const;
};

// The star lattice as a background over all the space it is given. Decorative:
// invisible to assistive technology, transparent to the mouse.
class StarPattern : public QWidget {
    Q_OBJECT
public:
    explicit StarPattern(const StarPatternPainter& pattern, QWidget* parent = nullptr);
    ~StarPattern() override;

    const StarPatternPainter& pattern() const { return m_pattern; }
    // Repaints only when a painted value changed.
    void setPattern(const StarPatternPainter& pattern);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StarPatternPainter m_pattern;
};

// The preset lattice behind counting areas and posters: `size` is the distance
// between neighbouring octagon centres, stroke 1, origin (0, 0).
class GirihPattern : public StarPattern {
    Q_OBJECT
public:
    GirihPattern(const QColor& colour, double size, QWidget* parent = nullptr);

    static StarPatternPainter painterFor(const QColor& colour, double size);
    void setColour(const QColor& colour);
    double size() const { return m_size; }

private:
    double m_size;
};

}  // namespace velu
