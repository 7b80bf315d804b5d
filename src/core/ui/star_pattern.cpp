/*
 * Turns the tiling and its star segments into one path and strokes it as a widget background. A
 * painter value holds the look; the widget keeps a copy, compares it with each new one and
 * repaints on a difference. The preset variant derives such a value from a colour and a cell size
 * and goes through the same comparison.
 */
#include "core/ui/star_pattern.h"

#include "core/ui/decorative.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace velu {

QPainterPath StarPatternPainter::latticeFor(const QRectF& rect) const
{
    QPainterPath path;
    // The contact angle of every lattice is 3π/8, so the figure is grown with it.
    for (const QPolygonF& polygon : tiling488(rect.translated(-origin), edge)) {
        for (const Segment& s : picSegments(polygon, kStarContactAngle)) {
            path.moveTo(s.start + origin);
            path.lineTo(s.end + origin);
        }
    }
    return path;
}

void StarPatternPainter::paint(QPainter& painter, const QSizeF& size) const
{
    const QRectF area(QPointF(0, 0), size);
    painter.save();
    // The tiling reaches past the area by spare cells, which would otherwise be drawn outside it.
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath lattice = latticeFor(area);
    painter.strokePath(lattice, QPen(colour, stroke, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    if (secondColour) {
        painter.strokePath(lattice,
                           QPen(*secondColour, secondStrokeWidth(), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    }
    painter.restore();
}

double StarPatternPainter::secondStrokeWidth() const
{
    // A stroke of 3 gets a core of 1; from 2.5 downwards the core stays at 0.5.
    return std::max(stroke - 2.0, 0.5);
}

bool StarPatternPainter::shouldRepaint(const StarPatternPainter& previous) const
{
    return colour != previous.colour || edge != previous.edge || stroke != previous.stroke
           || secondColour != previous.secondColour || origin != previous.origin;
}

StarPattern::StarPattern(const StarPatternPainter& pattern, QWidget* parent) : QWidget(parent), m_pattern(pattern)
{
    setObjectName(QStringLiteral("starPattern"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    markDecorative(this);
}

StarPattern::~StarPattern() = default;

void StarPattern::setPattern(const StarPatternPainter& pattern)
{
    // Compared before the assignment, since afterwards both values would be equal.
    const bool changed = pattern.shouldRepaint(m_pattern);
    m_pattern = pattern;
    if (changed) {
        update();
    }
}

void StarPattern::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_pattern.paint(painter, size());
}

GirihPattern::GirihPattern(const QColor& colour, double size, QWidget* parent)
    : StarPattern(painterFor(colour, size), parent), m_size(size)
{
    setObjectName(QStringLiteral("girihPattern"));
}

// Static, so the constructor can call it for the base class before m_size is set.
StarPatternPainter GirihPattern::painterFor(const QColor& colour, double size)
{
    StarPatternPainter p;
    p.colour = colour;
    // Inverts the tiling's period p = (1 + √2)·edge: a size of 100 gives an edge of 41.42 and
    // octagon centres 100 apart.
    p.edge = size / 2.414213562373095;
    p.contactAngle = kStarContactAngle;
    p.stroke = 1;
    return p;
}

void GirihPattern::setColour(const QColor& colour)
{
    setPattern(painterFor(colour, m_size));
}

}  // namespace velu
