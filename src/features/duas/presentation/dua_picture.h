#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace velu {

class Scope;
struct VeluPalette;

// A picture of the dua folder by its relative path, scaled down to at most
// 1,600 pixels wide; null when it cannot be read.
QImage readDuaPicture(Scope& scope, const QString& path);
// An image of `size` fitted whole into `box` (contain) or filling it (cover), centred.
QRectF containRect(const QSizeF& size, const QRectF& box);
QRectF coverRect(const QSizeF& size, const QRectF& box);
// The broken-picture glyph centred in `box`, for a picture that cannot be read.
void paintBrokenPicture(QPainter& painter, const QRectF& box, const VeluPalette& palette);

}  // namespace velu
