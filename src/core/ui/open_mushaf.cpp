/*
 * Paints a vector emblem whose coordinates are all fractions of one side length, so it scales to
 * any size. The free function draws on whatever painter it is given, and the widget calls it with
 * its stored colours on each paint. Later shapes cover earlier ones, so the order of drawing
 * matters.
 */
#include "core/ui/open_mushaf.h"

#include "core/ui/decorative.h"
#include "core/ui/star_geometry.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velu {

void paintOpenMushaf(QPainter& painter, double size, const QColor& ink, const QColor& background, const QColor& page)
{
    const double s = size;
    // Saved here and restored at the end, so the caller's pen, brush and render hints survive.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(0, 0, s, s), 0.18 * s, 0.18 * s);

    const QPen inkPen(ink, 0.028 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(inkPen);
    // The two bars mirror each other about 0.5 and cross near 0.72 of the height, below the
    // leaves. They are drawn first so the leaves cover whatever of their upper ends reaches into
    // them.
    painter.drawLine(QPointF(0.30 * s, 0.88 * s), QPointF(0.66 * s, 0.60 * s));
    painter.drawLine(QPointF(0.70 * s, 0.88 * s), QPointF(0.34 * s, 0.60 * s));

    QColor scriptInk = ink;
    // Multiplies the ink's own alpha instead of replacing it: opaque ink gives 0.55,
    // half-transparent ink 0.275.
    scriptInk.setAlphaF(ink.alphaF() * 0.55);
    const QPen scriptPen(scriptInk, 0.018 * s, Qt::SolidLine, Qt::RoundCap);
    // The sign mirrors one leaf about the spine: the outer lower corner falls at 0.12 for -1 and
    // at 0.88 for 1.
    for (const double side : {-1.0, 1.0}) {
        QPainterPath leaf;
        leaf.moveTo(0.5 * s, 0.66 * s);
        leaf.quadTo((0.5 + 0.18 * side) * s, 0.56 * s, (0.5 + 0.38 * side) * s, 0.60 * s);
        leaf.lineTo((0.5 + 0.36 * side) * s, 0.30 * s);
        leaf.quadTo((0.5 + 0.18 * side) * s, 0.26 * s, 0.5 * s, 0.34 * s);
        leaf.closeSubpath();
        // Set again for each leaf, since the script lines of the leaf before leave a thinner pen
        // and no brush.
        painter.setPen(inkPen);
        painter.setBrush(page);
        painter.drawPath(leaf);

        painter.setPen(scriptPen);
        painter.setBrush(Qt::NoBrush);
        const double r = 0.012 * s;
        for (int j = 0; j < 4; ++j) {
            const double y = (0.375 + 0.05 * j) * s;
            QPainterPath line;
            line.moveTo((0.5 + 0.06 * side) * s, y + r);
            line.quadTo((0.5 + 0.17 * side) * s, y - r, (0.5 + 0.29 * side) * s, y);
            painter.drawPath(line);
        }
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPath(eightPointStar(QPointF(0.5 * s, 0.16 * s), 0.07 * s, 0.05 / 0.07));
    painter.restore();
}

OpenMushaf::OpenMushaf(const QColor& ink, const QColor& background, const QColor& page, int size, QWidget* parent)
    : QWidget(parent), m_ink(ink), m_background(background), m_page(page)
{
    setObjectName(QStringLiteral("openMushaf"));
    setFixedSize(size, size);
    markDecorative(this);
}

OpenMushaf::~OpenMushaf() = default;

void OpenMushaf::setColours(const QColor& ink, const QColor& background, const QColor& page)
{
    if (ink == m_ink && background == m_background && page == m_page) {
        return;
    }
    m_ink = ink;
    m_background = background;
    m_page = page;
    update();
}

void OpenMushaf::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintOpenMushaf(painter, std::min(width(), height()), m_ink, m_background, m_page);
}

}  // namespace velu
