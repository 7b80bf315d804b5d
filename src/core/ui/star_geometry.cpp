/*
 * Computes the geometry of star lattices as plain points, without painting anything. One function
 * lays out the octagons and squares of a tiling, another grows the star segments inside a single
 * polygon, so a lattice comes from feeding each polygon of the first to the second. The closed
 * star path is independent of both.
 */
#include "core/ui/star_geometry.h"

#include <cmath>
#include <numbers>

namespace velu {

namespace {

double dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

}  // namespace

// Crosses the ray of each edge with that of the next edge. For the square (0,0), (2,0), (2,2),
// (0,2) at 67.5°, the rays from (1,0) and (2,1) meet at about (1.29, 0.71). Edges need a non-zero
// length, because each direction is divided by it.
QList<Segment> picSegments(const QPolygonF& polygon, double contactAngle)
{
    const qsizetype n = polygon.size();
    QList<Segment> segments;
    if (n < 2) {
        return segments;
    }
    QPointF centre;
    for (const QPointF& v : polygon) {
        centre += v;
    }
    centre /= double(n);

    QList<QPointF> mid(n);
    QList<QPointF> dir(n);
    QList<QPointF> normal(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF a = polygon[i];
        const QPointF b = polygon[(i + 1) % n];
        mid[i] = (a + b) / 2.0;
        const QPointF d = b - a;
        dir[i] = d / std::hypot(d.x(), d.y());
        normal[i] = QPointF(-dir[i].y(), dir[i].x());
        // Turned towards the centre, so that both windings give the same figure.
        if (dot(centre - mid[i], normal[i]) < 0) {
            normal[i] = -normal[i];
        }
    }

    const double c = std::cos(contactAngle);
    const double s = std::sin(contactAngle);
    segments.reserve(2 * n);
    for (qsizetype j = 0; j < n; ++j) {
        const qsizetype k = (j + 1) % n;
        const QPointF a = dir[j] * c + normal[j] * s;
        // The next edge's ray leans back towards the shared corner, hence the minus.
        const QPointF b = -dir[k] * c + normal[k] * s;
        const QPointF gap = mid[k] - mid[j];
        const double h = a.x() * b.y() - a.y() * b.x();
        QPointF meet;
        if (std::abs(h) >= 1e-12) {
            // Solves mid[j] + t·a = mid[k] + u·b; the cross product with b removes u.
            const double t = (gap.x() * b.y() - gap.y() * b.x()) / h;
            // The crossing lies behind the ray's start, so this corner adds no segments and the
            // result holds fewer than 2n.
            if (t <= 0) {
                continue;
            }
            meet = mid[j] + t * a;
        } else {
            // Parallel rays meet only when they run along one line.
            if (std::abs(gap.x() * a.y() - gap.y() * a.x()) >= 1e-9) {
                continue;
            }
            // At 45° in a square both rays lie on the line between the midpoints, so they meet
            // halfway.
            meet = (mid[j] + mid[k]) / 2.0;
        }
        segments.append({mid[j], meet});
        segments.append({mid[k], meet});
    }
    return segments;
}

QList<QPolygonF> tiling488(const QRectF& rect, double edge)
{
    // The distance between octagon centres: edge 20 gives 48.28. The edge must be positive, as the
    // cell indices divide by this value.
    const double p = (1.0 + std::numbers::sqrt2) * edge;
    const double circumradius = edge / (2.0 * std::sin(std::numbers::pi / 8.0));
    const double half = edge / std::numbers::sqrt2;
    const int i0 = int(std::floor(rect.left() / p)) - 1;
    const int i1 = int(std::ceil(rect.right() / p)) + 1;
    const int j0 = int(std::floor(rect.top() / p)) - 1;
    const int j1 = int(std::ceil(rect.bottom() / p)) + 1;

    QPolygonF octagon(8);
    for (int k = 0; k < 8; ++k) {
        // The 22.5° start puts flat sides to the left, right, top and bottom, where neighbouring
        // octagons touch.
        const double angle = k * std::numbers::pi / 4.0 + std::numbers::pi / 8.0;
        octagon[k] = QPointF(circumradius * std::cos(angle), circumradius * std::sin(angle));
    }
    const QPolygonF square{QPointF(half, 0), QPointF(0, half), QPointF(-half, 0), QPointF(0, -half)};

    QList<QPolygonF> polygons;
    polygons.reserve(qsizetype(i1 - i0 + 1) * (j1 - j0 + 1) * 2);
    for (int i = i0; i <= i1; ++i) {
        for (int j = j0; j <= j1; ++j) {
            const QPointF centre(i * p, j * p);
            polygons.append(octagon.translated(centre));
            polygons.append(square.translated(centre + QPointF(p / 2.0, p / 2.0)));
        }
    }
    return polygons;
}

QPainterPath eightPointStar(QPointF centre, double radius, double inner)
{
    QPainterPath path;
    for (int i = 0; i < 16; ++i) {
        const double angle = i * std::numbers::pi / 8.0 - std::numbers::pi / 2.0;
        // Even steps are the outer tips, odd steps the notches between them.
        const double r = (i % 2 == 0) ? radius : inner * radius;
        const QPointF v = centre + QPointF(r * std::cos(angle), r * std::sin(angle));
        if (i == 0) {
            path.moveTo(v);
        } else {
            path.lineTo(v);
        }
    }
    path.closeSubpath();
    return path;
}

}  // namespace velu
