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

    p.save();
    p.setTransform(leafTransform(t, size), true);
    p.drawPixmap(leaf, pastHalf ? back : front, QRectF(QPointF(0, 0), (pastHalf ? back : front).deviceIndependentSize()));
    QLinearGradient shade(pastHalf ? leaf.topRight() : leaf.topLeft(), pastHalf ? leaf.topLeft() : leaf.topRight());
    shade.setColorAt(0.0, black(0.4 * s));
    shade.setColorAt(1.0, black(s));
    p.fillRect(leaf, shade);
    p.restore();
}

void paintSpineShadow(QPainter& p, double t, const QRectF& rect)
{
    const double x = 0.22 * std::sin(t * std::numbers::pi);
    if (x <= 0.0)
        return;
    QLinearGradient shadow(rect.topRight(), rect.topLeft());
    shadow.setColorAt(0.0, black(x));
    shadow.setColorAt(0.35, black(0.35 * x));
    shadow.setColorAt(1.0, black(0.0));
    p.fillRect(rect, shadow);
}

}  // namespace velu
