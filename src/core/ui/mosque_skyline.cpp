/*
 * Draws the skyline from vector shapes whose coordinates are fractions of the given size, so one
 * drawing scales with it. paintMosqueSkyline fills the building as a single path, sets finials on
 * its tips and then paints the openings over it in the second colour. The openings come from
 * mosqueOpenings, which other code can call to find them in the same coordinates. The widget holds
 * the two colours and passes its own size to the painting function.
 */
#include "core/ui/mosque_skyline.h"

#include "core/ui/decorative.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velu {

namespace {

// Upper half circle from the left end of the diameter over the top to the right
// end, clockwise on screen.
void arcOver(QPainterPath& path, QPointF centre, double radius)
{
    // Qt counts angles counter-clockwise from three o'clock, so the start is 180 and the sweep
    // negative. arcTo draws a line from the current point to the arc's start, so callers first
    // move to the left end.
    path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 180, -180);
}

void addRect(QPainterPath& path, double x0, double y0, double x1, double y1)
{
    path.addRect(QRectF(QPointF(x0, y0), QPointF(x1, y1)));
}

QPainterPath silhouettePath(double w, double h)
{
    QPainterPath path;
    // Every part is wound clockwise, so overlapping parts stay filled.
    path.setFillRule(Qt::WindingFill);
    addRect(path, 0.30 * w, 0.62 * h, 0.70 * w, h);         // hall
    addRect(path, 0.37 * w, 0.54 * h, 0.63 * w, 0.62 * h);  // drum
    addRect(path, 0.15 * w, 0.74 * h, 0.30 * w, h);         // wings
    addRect(path, 0.70 * w, 0.74 * h, 0.85 * w, h);

    path.moveTo(0.35 * w, 0.55 * h);  // main dome
    // The two curves mirror each other about x = 0.5 w and meet in a point at 0.20 h, where the
    // dome's finial stands. The base at 0.55 h dips 0.01 h into the drum, which leaves no seam.
    path.cubicTo(0.33 * w, 0.40 * h, 0.45 * w, 0.30 * h, 0.50 * w, 0.20 * h);
    path.cubicTo(0.55 * w, 0.30 * h, 0.67 * w, 0.40 * h, 0.65 * w, 0.55 * h);
    path.closeSubpath();

    for (const double x : {0.225, 0.775}) {  // side domes
        // Half the wing's width of 0.15 w, so the dome spans its wing exactly. The base lies 0.005
        // h below the wing's top to overlap it.
        const double r = 0.075 * w;
        path.moveTo(x * w - r, 0.745 * h);
        arcOver(path, QPointF(x * w, 0.745 * h), r);
        path.closeSubpath();
    }

    // Half the width of a minaret's shaft; the gallery and the cap are multiples of it. At w = 160
    // it is 3.52, so the shaft is 7.04 wide.
    const double g = 0.022 * w;
    for (const double fx : {0.06, 0.94}) {  // minarets
        const double x = fx * w;
        addRect(path, x - g, 0.30 * h, x + g, h);
        addRect(path, x - 1.7 * g, 0.46 * h, x + 1.7 * g, 0.50 * h);
        path.moveTo(x - 1.2 * g, 0.30 * h);
        path.lineTo(x, 0.17 * h);
        path.lineTo(x + 1.2 * g, 0.30 * h);
        path.closeSubpath();
    }
    return path;
}

// A pole on `base` with a crescent on its tip, opening to the upper right.
void paintFinial(QPainter& painter, QPointF base, double u, const QColor& colour)
{
    const QPointF tip = base - QPointF(0, 3 * u);
    painter.setPen(QPen(colour, 0.45 * u, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(base, tip);
    QPainterPath disc;
    // The crescent is this disc minus an equal one shifted right and up, which leaves the lower
    // left rim.
    disc.addEllipse(tip, u, u);
    QPainterPath bite;
    bite.addEllipse(tip + QPointF(0.45 * u, -0.2 * u), u, u);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(disc.subtracted(bite));
}

}  // namespace

QList<MosqueOpening> mosqueOpenings(const QSizeF& size)
{
    struct Row {
        double x, top, bottom, hw;
    };
    static constexpr Row rows[] = {
        {0.5, 0.72, 1.0, 0.05},      // main door
        {0.39, 0.76, 0.92, 0.025},   // left of door
        {0.61, 0.76, 0.92, 0.025},   // right of door
        {0.225, 0.82, 0.95, 0.022},  // left wing
        {0.775, 0.82, 0.95, 0.022},  // right wing
    };
    QList<MosqueOpening> openings;
    for (const Row& r : rows) {
        // At 160 x 100 the main door becomes centre 80, top 72, bottom 100 and half width 8.
        openings.append({r.x * size.width(), r.top * size.height(), r.bottom * size.height(), r.hw * size.width()});
    }
    return openings;
}

void paintMosqueSkyline(QPainter& painter, const QSizeF& size, const QColor& silhouette, const QColor& arch)
{
    const double w = size.width();
    const double h = size.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    paintFinial(painter, QPointF(0.06 * w, 0.17 * h), 0.012 * w, silhouette);
    paintFinial(painter, QPointF(0.94 * w, 0.17 * h), 0.012 * w, silhouette);
    // paintFinial changes the painter's pen and brush, so both are set again before the next fill.
    painter.setPen(Qt::NoPen);
    painter.setBrush(silhouette);
    painter.drawPath(silhouettePath(w, h));
    paintFinial(painter, QPointF(0.5 * w, 0.2 * h), 0.016 * w, silhouette);

    painter.setPen(Qt::NoPen);
    painter.setBrush(arch);
    for (const MosqueOpening& o : mosqueOpenings(size)) {
        // The half width is added to the top so that the arch peaks exactly there. The door, with
        // top 72 and half width 8, curves from 80 upwards. The sides stay upright while the width
        // is below 5.6 times the height (0.28 h against 0.05 w for the door).
        const double spring = o.top + o.halfWidth;  // where the arch starts to curve
        QPainterPath shape;
        shape.moveTo(o.centreX - o.halfWidth, o.bottom);
        shape.lineTo(o.centreX - o.halfWidth, spring);
        arcOver(shape, QPointF(o.centreX, spring), o.halfWidth);
        shape.lineTo(o.centreX + o.halfWidth, o.bottom);
        shape.closeSubpath();
        painter.drawPath(shape);
    }
    painter.restore();
}

MosqueSkyline::MosqueSkyline(const QColor& silhouette, const QColor& arch, int width, QWidget* parent)
    : QWidget(parent), m_silhouette(silhouette), m_arch(arch)
{
    setObjectName(QStringLiteral("mosqueSkyline"));
    // A width of 200 gives a height of 125; halves round up, so 100 gives 63.
    setFixedSize(width, int(std::lround(width / 1.6)));
    markDecorative(this);
}

MosqueSkyline::~MosqueSkyline() = default;

void MosqueSkyline::setColours(const QColor& silhouette, const QColor& arch)
{
    if (silhouette == m_silhouette && arch == m_arch) {
        return;
    }
    m_silhouette = silhouette;
    m_arch = arch;
    update();
}

void MosqueSkyline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintMosqueSkyline(painter, size(), m_silhouette, m_arch);
}

}  // namespace velu
