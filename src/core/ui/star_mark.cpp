/*
 * Paints a star ornament in one colour and works out how wide photographs should be decoded. The
 * widget only holds the colour; the drawing is a static function that works on any painter and
 * box.
 */
#include "core/ui/star_mark.h"

#include "core/ui/decorative.h"
#include "core/ui/star_geometry.h"

#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace velu {

StarMark::StarMark(const QColor& colour, double size, QWidget* parent) : QWidget(parent), m_colour(colour)
{
    // Rounded up, so a size of 17.5 gets an 18 pixel widget.
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    markDecorative(this);
}

StarMark::~StarMark() = default;

void StarMark::setColour(const QColor& colour)
{
    if (colour != m_colour) {
        m_colour = colour;
        update();
    }
}

double StarMark::strokeWidth(double side)
{
    // The minimum takes over below a side of 21.6: 18 gives 1.2, 36 gives 2.
    return std::max(side / 18, 1.2);
}

// Leaves its pen, brush and antialiasing set on the painter, so a caller that draws on must set
// its own or save and restore around it.
void StarMark::paint(QPainter& p, const QSizeF& box, const QColor& colour)
{
    const double s = std::min(box.width(), box.height());
    const QPointF centre(box.width() / 2, box.height() / 2);
    const double r = 0.92 * s / 2;
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, strokeWidth(s));
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(eightPointStar(centre, r, 0.72));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(eightPointStar(centre, 0.34 * r, 0.72));
}

void StarMark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, size(), m_colour);
}

int photoDecodeWidth(double logicalWidth, double devicePixelRatio)
{
    // For example 360 × 3 gives 1080, while 1366 × 2 = 2732 is cut to 2048.
    return std::clamp(int(std::lround(logicalWidth * devicePixelRatio)), 200, 2048);
}

int photoDecodeWidth(const QWidget* widget)
{
    const QScreen* screen = widget->screen();
    const double width = screen ? screen->geometry().width() : widget->width();
    return photoDecodeWidth(width, widget->devicePixelRatioF());
}

}  // namespace velu
