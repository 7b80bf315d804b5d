#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace velu {

class Scope;
struct VeluPalette;

// A picture of the dua folder by its relative path, scaled down to at most
// `maxWidth` pixels wide; null when it cannot be read.
QImage readDuaPicture(Scope& scope, const QString& path, int maxWidth = 1600);
// The same for a file's full path; safe on any thread.
QImage readDuaPictureFile(const QString& file, int maxWidth = 1600);
// The size readDuaPictureFile gives, from the file's header alone; empty
// when the file cannot be read.
QSize duaPictureFileSize(const QString& file, int maxWidth = 1600);
// An image of `size` fitted whole into `box` (contain) or filling it (cover), centred.
QRectF containRect(const QSizeF& size, const QRectF& box);
QRectF coverRect(const QSizeF& size, const QRectF& box);
// The broken-picture glyph centred in `box`, for a picture that cannot be read.
void paintBrokenPicture(QPainter& painter, const QRectF& box, const VeluPalette& palette);
// A picture on the soft surface inside `box` with corners of 8: whole
// (contain) or cropped to fill (cover); the broken-picture glyph when null
// and `broken`. Leaves the painter clipped to the rounded box.
void paintDuaPicture(QPainter& painter, const QRectF& box, const QImage& image, bool cover, const VeluPalette& palette,
                     bool broken = true);

}  // namespace velu
