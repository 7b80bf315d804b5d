/*
 * Draws the sprig by setting one leaf shape at five points of a quadratic curve. leafPlacements
 * samples the curve for each leaf's base and angle; paintLeafSprig strokes the same curve and
 * fills the leaf at each placement. Lengths are fractions of the side, so the drawing scales as a
 * whole.
 */
#include "core/ui/leaf_sprig.h"

#include "core/ui/decorative.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velu {

namespace {

// The stem, a quadratic curve in units of the side.
QPointF stemAt(double t, double s)
{
    // paintLeafSprig writes out these three points again for the stroke. Change both together, or
    // the leaves come off the stem.
    const QPointF p0(0.05 * s, 0.95 * s);
    const QPointF c(0.35 * s, 0.25 * s);
    const QPointF p1(0.95 * s, 0.08 * s);
    const double u = 1 - t;
    return u * u * p0 + 2 * u * t * c + t * t * p1;
}

}  // namespace

QList<LeafPlacement> leafPlacements(double size)
{
    static constexpr double at[] = {0.2, 0.38, 0.56, 0.74, 0.92};
    QList<LeafPlacement> leaves;
    for (int i = 0; i < 5; ++i) {
        const double t = at[i];
        const QPointF base = stemAt(t, size);
        // A short step along the curve gives the stem's direction; atan2 ignores its length. The
        // last leaf steps from 0.92 to 0.93, still on the curve.
        const QPointF ahead = stemAt(std::min(t + 0.01, 1.0), size) - base;
        const double phi = std::atan2(ahead.y(), ahead.x());
        // With y growing downwards, minus turns the leaf 0.9 radians (about 52 degrees)
        // counterclockwise on screen: leaves 0, 2 and 4 take that side, 1 and 3 the other.
        leaves.append({base, phi, i % 2 == 0 ? phi - 0.9 : phi + 0.9});
    }
    return leaves;
}

void paintLeafSprig(QPainter& painter, double size, const QColor& colour)
{
    const double s = size;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath stem;
    stem.moveTo(0.05 * s, 0.95 * s);
    stem.quadTo(0.35 * s, 0.25 * s, 0.95 * s, 0.08 * s);
    painter.setPen(QPen(colour, 0.025 * s, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(stem);

    // The leaf lies along the x axis with its base at the origin, so the rotation below turns it
    // about its base.
    QPainterPath leaf;
    leaf.moveTo(0, 0);
    leaf.quadTo(0.09 * s, -0.07 * s, 0.2 * s, 0);
    leaf.quadTo(0.09 * s, 0.07 * s, 0, 0);
    leaf.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (const LeafPlacement& p : leafPlacements(s)) {
        painter.save();
        painter.translate(p.base);
        painter.rotate(p.axisAngle * 180.0 / std::numbers::pi);
        painter.drawPath(leaf);
        painter.restore();
    }
    painter.restore();
}

LeafSprig::LeafSprig(const QColor& colour, int size, QWidget* parent) : QWidget(parent), m_colour(colour)
{
    setObjectName(QStringLiteral("leafSprig"));
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    markDecorative(this);
}

LeafSprig::~LeafSprig() = default;

void LeafSprig::setColour(const QColor& colour)
{
    if (colour != m_colour) {
        m_colour = colour;
        update();
    }
}

void LeafSprig::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintLeafSprig(painter, std::min(width(), height()), m_colour);
}

}  // namespace velu
