#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

class QPainter;

namespace velu {

// The perspective of a turning leaf: the weight of depth in the divisor, per
// pixel. 0.0006 up to a leaf 400 wide; beyond that it shrinks with the width
// so a wide leaf looks like a narrow one scaled up (a fixed constant swells
// the far edge with the width and, from 1/0.0006 ≈ 1,667 px, sends the
// divisor through zero).
double leafPerspective(double width);

// The projective map of a leaf of `size` at turn fraction t (0..1): turned by
// t·π about the vertical line through the middle of its right edge, seen in
// perspective. Qt's own rotate about the y axis fixes the eye distance
// instead, so the matrix is built here.
QTransform leafTransform(double t, const QSizeF& size);

// The back of a leaf: the paper colour with the page showing through at 0.07,
// drawn the right way round, since the turn past its half mirrors it.
QPixmap leafBack(const QPixmap& page, const QColor& paper);

// Paints the leaf at turn fraction t: `front` up to the half, `back` past it,
// with its shade, under leafTransform. The pixmaps cover `size`.
void paintLeaf(QPainter& painter, double t, const QSizeF& size, const QPixmap& front, const QPixmap& back);

// The part of a view of `size` that the leaf at t hides wholly: up to the half,
// the band from its far edge to the spine over the whole height (the far edge,
// nearer the eye, stands taller than the page); past the half none, the leaf
// then lying beyond the spine, outside the view.
QRectF leafCover(double t, const QSizeF& size);

// Paints the shadow along the spine over the page under the leaf: deepest at
// mid-turn, gone when the leaf lies flat. Only `visible` of `rect` is painted
// (all of it when empty); the shadow keeps its place in `rect`.
void paintSpineShadow(QPainter& painter, double t, const QRectF& rect, const QRectF& visible = QRectF());

}  // namespace velu
