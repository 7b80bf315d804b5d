#include "features/quran/presentation/page_turn/page_turn_paint.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velu {
namespace {

constexpr double kPerspective = 0.0006;
constexpr double kPerspectiveWidth = 400.0;

QColor black(double alpha)
{
    QColor c(Qt::black);
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

}  // namespace

double leafPerspective(double width)
{
    if (width <= kPerspectiveWidth)
        return kPerspective;
    return kPerspective * kPerspectiveWidth / width;
}

QTransform leafTransform(double t, const QSizeF& size)
{
    const double a = t * std::numbers::pi;
    const double w = size.width();
    const double h = size.height();
    // Rotating a point (x, y, 0) about the y axis by −a gives x·cos a and the
    // depth x·sin a; the depth scales the divisor. Qt maps (x, y) to
    // ((m11·x + m21·y + m31) / w', …) with w' = m13·x + m23·y + m33.
    const QTransform turn(std::cos(a), 0.0, leafPerspective(w) * std::sin(a), 0.0, 1.0, 0.0, 0.0, 0.0, 1.0);
    return QTransform::fromTranslate(-w, -h / 2.0) * turn * QTransform::fromTranslate(w, h / 2.0);
}

QPixmap leafBack(const QPixmap& page, const QColor& paper)
{
    QPixmap back(page.size());
    back.setDevicePixelRatio(page.devicePixelRatio());
    back.fill(paper);
    QPainter p(&back);
    p.setOpacity(0.07);
    p.drawPixmap(0, 0, page);
    return back;
}

void paintLeaf(QPainter& p, double t, const QSizeF& size, const QPixmap& front, const QPixmap& back)
{
    const double a = t * std::numbers::pi;
    const bool pastHalf = a > std::numbers::pi / 2.0;
    const double s = 0.28 * std::sin(a);
    const QRectF leaf(QPointF(0, 0), size);

    const QTransform turn = leafTransform(t, size);
    p.save();
    p.setTransform(turn, true);
    p.drawPixmap(leaf, pastHalf ? back : front,
                 QRectF(QPointF(0, 0), (pastHalf ? back : front).deviceIndependentSize()));
    p.restore();
    // The shade runs across the leaf from 0.4·s to s. Up to the half the leaf
    // covers a full-height band of the view, where the shade is painted
    // straight, its stops placed where the leaf's columns land: a gradient
    // filled through the perspective costs as much again as the leaf.
    const QRectF band = leafCover(t, size);
    const double from = 0.4 * s;
    if (!band.isEmpty()) {
        QLinearGradient shade(band.topLeft(), band.topRight());
        constexpr int kStops = 16;
        for (int i = 0; i <= kStops; ++i) {
            const double u = double(i) / kStops;
            const double x = turn.map(QPointF(u * size.width(), size.height() / 2)).x();
            shade.setColorAt(std::clamp((x - band.left()) / band.width(), 0.0, 1.0), black(from + (s - from) * u));
        }
        p.fillRect(band, shade);
        return;
    }
    p.save();
    p.setTransform(turn, true);
    QLinearGradient shade(pastHalf ? leaf.topRight() : leaf.topLeft(), pastHalf ? leaf.topLeft() : leaf.topRight());
    shade.setColorAt(0.0, black(from));
    shade.setColorAt(1.0, black(s));
    p.fillRect(leaf, shade);
    p.restore();
}

QRectF leafCover(double t, const QSizeF& size)
{
    if (t <= 0.0 || t >= 0.5)
        return {};
    const double far = leafTransform(t, size).map(QPointF(0, size.height() / 2)).x();
    return QRectF(QPointF(far, 0), QPointF(size.width(), size.height()));
}

void paintSpineShadow(QPainter& p, double t, const QRectF& rect, const QRectF& visible)
{
    const double x = 0.22 * std::sin(t * std::numbers::pi);
    if (x <= 0.0)
        return;
    QLinearGradient shadow(rect.topRight(), rect.topLeft());
    shadow.setColorAt(0.0, black(x));
    shadow.setColorAt(0.35, black(0.35 * x));
    shadow.setColorAt(1.0, black(0.0));
    p.fillRect(visible.isEmpty() ? rect : visible & rect, shadow);
}

}  // namespace velu
