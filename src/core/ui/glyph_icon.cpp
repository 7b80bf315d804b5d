/*
 * Draws four symbols as vector shapes on a 24-unit grid. paintGlyph scales the painter once,
 * strokes the lines of a glyph and then fills the discs that glyphDots lists, so both share one
 * coordinate system. The widget only stores a glyph and a colour and calls paintGlyph with its
 * width.
 */
#include "core/ui/glyph_icon.h"

#include "core/ui/decorative.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace velu {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kGrid = 24.0;

// Angles are in radians and y grows downwards, so a growing angle turns clockwise on screen and
// -kPi / 2 is the top.
QPointF onCircle(QPointF centre, double radius, double angle)
{
    return centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
}

void strokeBookPages(QPainter& painter)
{
    // The sign mirrors the page about x = 12: the outer edge lies at 3.5 for -1 and at 20.5 for 1.
    for (const double s : {-1.0, 1.0}) {
        QPainterPath page;
        page.moveTo(12, 7.5);
        page.quadTo(12 + 4 * s, 5.4, 12 + 8.5 * s, 6);
        page.lineTo(12 + 8.5 * s, 12.6);
        page.quadTo(12 + 4 * s, 12.1, 12, 14.2);
        page.closeSubpath();
        painter.drawPath(page);
    }
    painter.drawLine(QPointF(7.4, 14.6), QPointF(16.4, 21));
    painter.drawLine(QPointF(16.6, 14.6), QPointF(7.6, 21));
}

}  // namespace

QList<GlyphDot> glyphDots(VeluGlyph glyph)
{
    QList<GlyphDot> dots;
    switch (glyph) {
    case VeluGlyph::quran:
        break;
    case VeluGlyph::zikr:
        // Eleven beads; the bottom place (i = 3) is where the tassel hangs.
        for (int i = 0; i < 12; ++i) {
            if (i != 3) {
                dots.append({onCircle({12, 10}, 6.6, i * kPi / 6), 1.2});
            }
        }
        break;
    case VeluGlyph::tawaf:
        // Seven rounds from the top, anticlockwise, growing; the gap after the
        // last dot leaves the circle open.
        for (int i = 0; i < 7; ++i) {
            // Each step is 360 / 7.6, about 47.4 degrees, so six steps cover about 284 and leave a
            // gap of about 76. The radii run from 0.95 to 1.97.
            dots.append({onCircle({12, 12}, 8.2, -kPi / 2 - i * (2 * kPi / 7.6)), 0.95 + 0.17 * i});
        }
        break;
    case VeluGlyph::prayer:
        // Lands at about (15.75, 11.5), on the arc that paintGlyph draws with the same centre and
        // radius.
        dots.append({onCircle({12, 18}, 7.5, -kPi / 3), 2});
        break;
    }
    return dots;
}

void paintGlyph(QPainter& painter, VeluGlyph glyph, const QColor& colour, double size)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The scale applies to the pen too: its width of 1.7 becomes about 2 at size 28. The save and
    // restore around it keep the caller's painter unchanged.
    painter.scale(size / kGrid, size / kGrid);
    const QPen stroke(colour, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    painter.setPen(stroke);
    painter.setBrush(Qt::NoBrush);
    switch (glyph) {
    case VeluGlyph::quran:
        strokeBookPages(painter);
        break;
    case VeluGlyph::zikr: {
        painter.drawLine(QPointF(12, 16.8), QPointF(12, 18.6));
        const QPointF tassel[] = {{12, 18.6}, {14, 22}, {10, 22}};
        painter.drawPolygon(tassel, 3);
        break;
    }
    case VeluGlyph::tawaf:
        break;
    case VeluGlyph::prayer: {
        painter.drawLine(QPointF(2.8, 18), QPointF(21.2, 18));
        QPainterPath arc;
        const QRectF circle(12 - 7.5, 18 - 7.5, 15, 15);
        arc.arcMoveTo(circle, 180);
        arc.arcTo(circle, 180, -180);  // over the top, clockwise on screen
        painter.drawPath(arc);
        break;
    }
    }

    // Without a pen the discs keep their listed radius; the stroke would add 0.85 to each.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (const GlyphDot& dot : glyphDots(glyph)) {
        painter.drawEllipse(dot.centre, dot.radius, dot.radius);
    }
    painter.restore();
}

GlyphIcon::GlyphIcon(VeluGlyph glyph, const QColor& colour, int size, QWidget* parent)
    : QWidget(parent), m_glyph(glyph), m_colour(colour)
{
    setObjectName(QStringLiteral("glyphIcon"));
    setFixedSize(size, size);
    markDecorative(this);
}

GlyphIcon::~GlyphIcon() = default;

void GlyphIcon::setGlyph(VeluGlyph glyph)
{
    if (glyph != m_glyph) {
        m_glyph = glyph;
        update();
    }
}

void GlyphIcon::setColour(const QColor& colour)
{
    if (colour != m_colour) {
        m_colour = colour;
        update();
    }
}

void GlyphIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintGlyph(painter, m_glyph, m_colour, width());
}

}  // namespace velu
