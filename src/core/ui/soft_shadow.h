#pragma once

#include "core/theme/palette.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace velu {

struct BoxShadow {
    QColor color;
    QPointF offset;
    qreal blurRadius = 0;
    qreal spread = 0;

    bool operator==(const BoxShadow&) const = default;
};

// The card shadow: the palette's shadow colour at alpha 0.1, offset (0, 8),
// blur radius 24, no spread.
QList<BoxShadow> softShadow(const VeluPalette& palette);

// The space a shadow paints outside its box (left, top, right, bottom), for
// widgets that keep it inside their own rectangle.
QMarginsF shadowExtent(const BoxShadow& shadow);

// Paints the shadow of a rounded box from a blurred nine-patch that is made
// once per (radius, blur, colour, device pixel ratio) and cached for the
// process, so a screen of cards costs a few pixmap draws per card.
void paintBoxShadow(QPainter& painter, const QRectF& box, qreal radius, const BoxShadow& shadow);

}  // namespace velu
