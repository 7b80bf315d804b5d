/*
 * Paints a ring of beads on a cord, with the counted beads lit and a glow on the newest. The
 * geometry comes from one box through shared helpers, so direct painting and the cached pixmaps
 * place every shape alike. setProgress() stores the count and starts the pulse, whose animation
 * repaints the widget. paintEvent() copies pieces painted once per look. It draws the glow
 * directly while it grows, and the whole ring directly when the painter's transform rules out
 * plain copies.
 */
#include "features/zikr/presentation/tasbih_ring.h"

#include "core/ui/motion.h"
#include "core/ui/theme/palette_theme.h"
#include "features/zikr/domain/tasbih_beads.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <vector>

namespace velu {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kMaxSide = 520;

QColor blend(const QColor& from, const QColor& to, double t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

// Scales the alpha the colour already has instead of replacing it: 0.5 faded by 0.7 becomes 0.35.
QColor faded(QColor c, double opacity)
{
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

double shortSide(const QRectF& box)
{
    return std::min(box.width(), box.height());
}

// Sits above the middle to leave room for the tassel. In a 500 square the centre is at y = 210 and
// the cord, of radius 180, runs from 30 to 390.
QPointF centreOf(const QRectF& box)
{
    return {box.left() + box.width() / 2, box.top() + 0.42 * box.height()};
}

// The beads span 13π/7 of the full 14π/7, which leaves a gap of π/7, about 26 degrees. For 33
// beads the step is about 10.4 degrees. A single bead has no step, and the test avoids dividing by
// zero.
double stepOf(int beads)
{
    return beads <= 1 ? 0.0 : (13 * kPi / 7) / (beads - 1);
}

// An ease-out: cubic Bézier (0, 0), (0.58, 1), (1, 1).
QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

}  // namespace

double tasbihBeadRadius(const QRectF& box, int beads)
{
    const double s = shortSide(box);
    const double ringRadius = 0.36 * s;
    // ringRadius * sin(step / 2) is half the distance between neighbouring centres, and 0.96 keeps
    // the beads from touching. With s = 500, 33 beads get a radius of about 15.7, while 10 beads
    // would get about 55 and are capped at 25.
    const double q = beads <= 1 ? 0.06 * s : 0.96 * ringRadius * std::sin(stepOf(beads) / 2);
    return std::min(0.05 * s, q);
}

QPointF tasbihBeadCentre(const QRectF& box, int beads, int index)
{
    // With y pointing down, angles grow clockwise and the bottom is at π/2. Bead 0 lies at 4π/7,
    // just left of the bottom, and the last of several beads comes round to 3π/7, just right of
    // it, so the gap is centred on the tassel.
    const double theta = 4 * kPi / 7 + index * stepOf(beads);
    const double ringRadius = 0.36 * shortSide(box);
    return centreOf(box) + QPointF(ringRadius * std::cos(theta), ringRadius * std::sin(theta));
}

namespace {

void paintTasbihBase(QPainter& p, const QRectF& box, const TasbihPaint& paint)
{
    const double s = shortSide(box);
    const QPointF m = centreOf(box);
    const double ringRadius = 0.36 * s;
    const double r = tasbihBeadRadius(box, paint.beads);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    p.setPen(Qt::NoPen);
    p.setBrush(faded(paint.disc, 0.7));
    p.drawEllipse(m, ringRadius - 1.6 * r, ringRadius - 1.6 * r);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(paint.cord, std::max(0.004 * s, 1.4)));
    p.drawEllipse(m, ringRadius, ringRadius);

    // The tassel hangs from the cord by multiples of the bead radius, down to 1.3 + 0.8 + 2.2 =
    // 4.3 r below it. At the largest radius, 0.05 s, that ends at 0.995 of a square box's height,
    // so raising any of these factors can push the fringe out of the box.
    const QPointF head(m.x(), m.y() + ringRadius + 1.3 * r);
    p.setPen(Qt::NoPen);
    p.setBrush(paint.cord);
    p.drawRoundedRect(QRectF(head.x() - 1.5 * r, head.y() - 0.8 * r, 3 * r, 1.6 * r), r, r);
    const QPointF bottom(head.x(), head.y() + 0.8 * r);
    QPen fringe(paint.cord, 1.2);
    fringe.setCapStyle(Qt::RoundCap);
    p.setPen(fringe);
    for (int k = -2; k <= 2; ++k)
        p.drawLine(bottom, QPointF(bottom.x() + k * 0.35 * r, bottom.y() + 2.2 * r));
    p.restore();
}

void paintTasbihGlow(QPainter& p, const QRectF& box, const TasbihPaint& paint, int index)
{
    const double r = tasbihBeadRadius(box, paint.beads);
    // As the pulse goes from 0 to 1 the glow grows from 1.3 r to 1.9 r and its opacity factor
    // falls from 0.28 to 0.14. At rest it stays at the larger, fainter end.
    const double glow = (1.3 + 0.6 * paint.pulse) * r;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(faded(paint.glow, 0.28 * (1 - 0.5 * paint.pulse)));
    p.drawEllipse(tasbihBeadCentre(box, paint.beads, index), glow, glow);
    p.restore();
}

void paintTasbihBead(QPainter& p, const QRectF& box, const TasbihPaint& paint, int index)
{
    const double r = tasbihBeadRadius(box, paint.beads);
    const QPointF at = tasbihBeadCentre(box, paint.beads, index);
    const bool lit = index < paint.lit;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF square(at.x() - r, at.y() - r, 2 * r, 2 * r);
    // Alignment (-0.4, -0.5) of the bead's square; radius half its side.
    QRadialGradient gradient(QPointF(square.center().x() - 0.4 * r, square.center().y() - 0.5 * r), r);
    if (lit) {
        gradient.setColorAt(0, blend(paint.bead, Qt::white, 0.45));
        gradient.setColorAt(1, paint.bead);
    } else {
        gradient.setColorAt(0, paint.disc);
        gradient.setColorAt(1, blend(paint.disc, paint.cord, 0.25));
    }
    p.setBrush(gradient);
    p.setPen(QPen(lit ? paint.bead : faded(paint.cord, 0.7), 0.8));
    p.drawEllipse(at, r, r);
    p.restore();
}

// One pre-painted piece of the ring, placed on whole device pixels so that
// drawing it is a plain copy; the shapes keep their fractional positions inside.
struct RingLayer {
    QPointF at;
    QPixmap pixmap;
};

RingLayer paintLayer(const QRectF& bounds, qreal ratio, const std::function<void(QPainter&)>& draw)
{
    // Rounds outwards to whole device pixels, so the piece is never cropped. At ratio 1.5 a left
    // edge of 10.3 is 15.45 device pixels, becomes 15, and is placed at 10.0. The minimum size of
    // 1 by 1 avoids a null pixmap, which a painter cannot open.
    const QRect device = QRectF(bounds.topLeft() * ratio, bounds.size() * ratio).toAlignedRect();
    RingLayer layer{QPointF(device.topLeft()) / ratio, QPixmap(device.size().expandedTo(QSize(1, 1)))};
    layer.pixmap.setDevicePixelRatio(ratio);
    layer.pixmap.fill(Qt::transparent);
    QPainter p(&layer.pixmap);
    // Lets `draw` use the same coordinates as direct painting on the widget.
    p.translate(-layer.at);
    draw(p);
    return layer;
}

}  // namespace

void paintTasbih(QPainter& p, const QRectF& box, const TasbihPaint& paint)
{
    paintTasbihBase(p, box, paint);
    for (int i = 0; i < paint.beads; ++i) {
        // The glow goes under its own bead but over the one before it; paintEvent() keeps the same
        // order. With no bead lit the index would be -1, so nothing glows.
        if (i == paint.lit - 1)
            paintTasbihGlow(p, box, paint, i);
        paintTasbihBead(p, box, paint, i);
    }
}

// The pieces of one look of the ring (size, scale, bead count and colours): the
// cord with its disc and tassel, and each bead unlit, lit and glowing at rest.
// Painting them one by one per count costs far more than copying them.
struct TasbihRing::Layers {
    QRectF box;
    qreal ratio = 1.0;
    TasbihPaint look;
    std::optional<RingLayer> base;
    // One slot per bead, filled on first use. The vectors are never resized, so references
    // returned by layer() stay valid while this object lives.
    std::vector<std::optional<RingLayer>> unlit, lit, glow;

    Layers(const QRectF& box, qreal ratio, const TasbihPaint& look)
        : box(box), ratio(ratio), look(look), unlit(look.beads), lit(look.beads), glow(look.beads)
    {
    }

    template <class Draw>
    const RingLayer& layer(std::optional<RingLayer>& slot, const QRectF& bounds, Draw draw)
    {
        if (!slot)
            slot = paintLayer(bounds, ratio, draw);
        return *slot;
    }
    QRectF around(int index, double reach) const
    {
        const QPointF at = tasbihBeadCentre(box, look.beads, index);
        return QRectF(at - QPointF(reach, reach), at + QPointF(reach, reach));
    }
    const RingLayer& baseLayer()
    {
        return layer(base, box.adjusted(-2, -2, 2, 2), [this](QPainter& p) { paintTasbihBase(p, box, look); });
    }
    const RingLayer& beadLayer(int index, bool on)
    {
        TasbihPaint paint = look;
        // Only index < lit matters to the bead painter, so index + 1 lights this bead and 0 leaves
        // it unlit.
        paint.lit = on ? index + 1 : 0;
        return layer((on ? lit : unlit)[size_t(index)], around(index, tasbihBeadRadius(box, look.beads) + 2),
                     [&](QPainter& p) { paintTasbihBead(p, box, paint, index); });
    }
    const RingLayer& glowLayer(int index)
    {
        // 1.9 is the glow's full reach at pulse 1, 1.3 + 0.6, and 2 is a margin for smoothed
        // edges. A change to the glow's size must be made here too.
        return layer(glow[size_t(index)], around(index, 1.9 * tasbihBeadRadius(box, look.beads) + 2),
                     [&](QPainter& p) { paintTasbihGlow(p, box, look, index); });
    }
};

TasbihRing::TasbihRing(int count, int target, bool complete, QWidget* child, QWidget* parent)
    : QWidget(parent)
    , m_count(count)
    , m_target(target)
    , m_complete(complete)
    , m_child(child)
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("tasbihRing"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    if (child)
        child->setParent(this);
    m_animation->setEasingCurve(easeOut());
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_pulse = v.toDouble();
        update();
    });
}

TasbihRing::~TasbihRing() = default;

void TasbihRing::setProgress(int count, int target, bool complete)
{
    // The pulse is keyed by the count, or by -1 once complete.
    const int oldKey = m_complete ? -1 : m_count;
    const int newKey = complete ? -1 : count;
    const bool changed = count != m_count || target != m_target || complete != m_complete;
    m_count = count;
    m_target = target;
    m_complete = complete;
    // Runs after the fields are stored, because startPulse() reads them. A new target alone
    // repaints without a pulse, and so does a new count while the ring stays complete.
    if (newKey != oldKey)
        startPulse();
    if (changed)
        update();
}

void TasbihRing::startPulse()
{
    m_animation->stop();
    const int duration = motionDuration(m_complete ? 700 : 240);
    // A count of zero has no newest bead to glow. The pulse then goes straight to its rest value,
    // and the update() in setProgress() does the repaint.
    const bool still = duration == 0 || (!m_complete && m_count == 0);
    if (still) {
        m_pulse = 1.0;
        return;
    }
    m_pulse = 0.0;
    m_animation->setStartValue(0.0);
    m_animation->setDuration(duration);
    m_animation->start();
}

int TasbihRing::beadCount() const
{
    return tasbihBeads(m_target);
}

int TasbihRing::litBeads() const
{
    // A complete ring is fully lit whatever the count says.
    return m_complete ? beadCount() : tasbihLit(m_count, m_target);
}

QRectF TasbihRing::ringRect() const
{
    const double side = std::min({double(width()), double(height()), double(kMaxSide)});
    return QRectF((width() - side) / 2, (height() - side) / 2, side, side);
}

TasbihPaint TasbihRing::currentPaint() const
{
    const VeluPalette palette = paletteOf(this);
    TasbihPaint paint;
    paint.beads = beadCount();
    paint.lit = litBeads();
    paint.pulse = m_pulse;
    paint.bead = m_complete ? palette.tertiary : palette.primary;
    paint.disc = palette.card;
    paint.cord = palette.accent;
    paint.glow = m_complete ? palette.tertiary : palette.accent;
    return paint;
}

int TasbihRing::heightForWidth(int width) const
{
    return std::min(width, kMaxSide);
}

QSize TasbihRing::sizeHint() const
{
    return {320, 320};
}

void TasbihRing::placeChild()
{
    if (!m_child)
        return;
    const QRectF ring = ringRect();
    // In a ring 500 wide the child is a square of 230 at left 135 and top 113.4, before rounding
    // to whole pixels.
    const double side = 0.46 * ring.width();
    const double left = ring.left() + (ring.width() - side) / 2;
    const double top = ring.top() + 0.42 * (ring.height() - side);
    m_child->setGeometry(QRectF(left, top, side, side).toRect());
}

void TasbihRing::resizeEvent(QResizeEvent*)
{
    placeChild();
}

void TasbihRing::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF box = ringRect();
    const TasbihPaint paint = currentPaint();
    // Copies land on whole pixels only without rotation or uneven scaling; a
    // painter that has them (a rendered poster, say) gets the shapes themselves.
    const QTransform device = p.deviceTransform();
    const qreal ratio = device.m11();
    if (device.type() > QTransform::TxScale || ratio <= 0 || !qFuzzyCompare(ratio, device.m22())) {
        m_layers.reset();
        paintTasbih(p, box, paint);
        return;
    }
    TasbihPaint look = paint;
    // The count and the pulse are fixed here so that they do not make the look differ; otherwise
    // every tap would throw the pixmaps away. Size, scale, bead count and colours still do, and so
    // does completion when it changes the bead colour.
    look.lit = 0;
    look.pulse = 1.0;
    if (!m_layers || m_layers->box != box || !qFuzzyCompare(m_layers->ratio, ratio) || m_layers->look != look)
        m_layers = std::make_unique<Layers>(box, ratio, look);
    const auto copy = [&p](const RingLayer& layer) { p.drawPixmap(layer.at, layer.pixmap); };
    copy(m_layers->baseLayer());
    for (int i = 0; i < paint.beads; ++i) {
        if (i == paint.lit - 1) {
            // The glow keeps one shape at rest; while it pulses it is drawn as it grows.
            if (paint.pulse >= 1.0)
                copy(m_layers->glowLayer(i));
            else
                paintTasbihGlow(p, box, paint, i);
        }
        // Copied after the glow so that the bead lies on top of it.
        copy(m_layers->beadLayer(i, i < paint.lit));
    }
}

}  // namespace velu
