/*
 * Draws a label centred on an eight-point star whose outline is built from two overlapping
 * squares. The widget looks up its palette at each paint, hands the star to a BadgePainter and
 * then draws the text on top.
 */
#include "core/ui/star_badge.h"

#include "core/ui/theme/palette_theme.h"

#include <QPainter>
#include <QTransform>

namespace velu {

QPainterPath badgeStarPath(const QRectF& area)
{
    const QPointF c = area.center();
    // A 40 by 40 area gives r = 19 and half = 14.06, so the tips of the turned square reach 14.06
    // × √2 = 19.88 from the centre.
    const qreal r = qMin(area.width(), area.height()) / 2 - 1;
    const qreal half = 0.74 * r;
    QPainterPath square;
    square.addRect(QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half));
    // Applied to a point from right to left: centre to origin, turn, back again.
    const QTransform turn = QTransform().translate(c.x(), c.y()).rotateRadians(M_PI / 4).translate(-c.x(), -c.y());
    return square.united(turn.map(square)).simplified();
}

void BadgePainter::paint(QPainter& painter, const QRectF& area) const
{
    const QPainterPath star = badgeStarPath(area);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(star, fill);
    QPen pen(outline, 1.4);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.strokePath(star, pen);
    painter.restore();
}

StarBadge::StarBadge(const QString& label, int size, QWidget* parent) : QWidget(parent), m_label(label), m_size(size)
{
    setObjectName(QStringLiteral("starBadge"));
    setFixedSize(size, size);
    setAccessibleName(label);
}

StarBadge::~StarBadge() = default;

void StarBadge::setLabel(const QString& label)
{
    // The accessible name has to change together with the painted text.
    m_label = label;
    setAccessibleName(label);
    update();
}

void StarBadge::paintEvent(QPaintEvent*)
{
    const VeluPalette palette = paletteOf(this);
    QPainter p(this);
    BadgePainter{palette.accent, withAlpha(palette.primary, 0.06)}.paint(p, QRectF(rect()));
    QFont font = textFont(TextStyle::labelMedium);
    // Font sizes here are logical pixels; 12.8 has no integer pixel size.
    font.setPointSizeF(12.8 * 72.0 / logicalDpiY());
    p.setFont(font);
    p.setPen(palette.secondary);
    p.drawText(rect(), Qt::AlignCenter, m_label);
}

}  // namespace velu
