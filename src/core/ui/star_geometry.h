#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

namespace velu {

// The contact angle of every star lattice of the application: 3π/8 (67.5°)
// gives eight-point stars in the octagons of the 4.8.8 tiling and four-point
// stars in its squares.
inline constexpr double kStarContactAngle = 1.1780972450961724;

struct Segment {
    QPointF start;
    QPointF end;

    friend bool operator==(const Segment&, const Segment&) = default;
};

// The star figure that the polygons-in-contact construction grows inside one
// polygon: from every edge midpoint two rays tilted inward by `contactAngle`,
// the rays of neighbouring edges meeting at a star point. Two segments per
// corner at most, corners in edge order; each pair starts at the two edge
// midpoints and ends at their meeting point. The polygon may be listed in
// either direction.
QList<Segment> picSegments(const QPolygonF& polygon, double contactAngle);

// The polygons of the octagon-and-square tiling with side `edge` covering
// `rect` with one period to spare on every side; per cell the octagon centred
// at (i·p, j·p), then the square at (i·p + p/2, j·p + p/2), p = (1 + √2)·edge.
QList<QPolygonF> tiling488(const QRectF& rect, double edge);

// The closed path of an eight-point star: sixteen vertices from straight above
// the centre, clockwise on screen, alternating `radius` and `inner`·`radius`.
QPainterPath eightPointStar(QPointF centre, double radius, double inner = 0.76);

}  // namespace velu
