/*
 * Reads dua pictures scaled down, predicts from the header the size such a read will give, and
 * paints them in a rounded box. The reader and the predictor share readSize(), so a layout made
 * from the header matches the decoded image. The two rectangle helpers centre a picture in a box
 * and serve the painting.
 */
#include "features/duas/presentation/dua_picture.h"

#include "core/state/state.h"
#include "core/theme/palette.h"
#include "core/ui/icons.h"
#include "features/duas/data/dua_image_store.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace velu {
namespace {

constexpr char16_t kBrokenImage = 0xE3AD;

// The size a picture is read at: its own, or `maxWidth` wide when wider
// (before a rotation its header asks for).
QSize readSize(const QSize& size, int maxWidth)
{
    // 4000 x 3000 at 1600 gives 1600 x 1200. The height is rounded down first and the ratio is
    // kept, so the width can end slightly under the limit: 1000 x 333 at 500 gives 498 x 166.
    if (size.isValid() && size.width() > maxWidth)
        return size.scaled(maxWidth, size.height() * maxWidth / size.width(), Qt::KeepAspectRatio);
    return size;
}

}  // namespace

QImage readDuaPicture(Scope& scope, const QString& path, int maxWidth)
{
    return readDuaPictureFile(scope.read(duaImageStoreProvider)->file(path), maxWidth);
}

QImage readDuaPictureFile(const QString& file, int maxWidth)
{
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // When the header yields no size, nothing is set and the picture is read unscaled.
    if (size.isValid() && size.width() > maxWidth)
        reader.setScaledSize(readSize(size, maxWidth));
    return reader.read();
}

QSize duaPictureFileSize(const QString& file, int maxWidth)
{
    QImageReader reader(file);
    reader.setAutoTransform(true);
    QSize size = readSize(reader.size(), maxWidth);
    if (!size.isValid())
        return {};
    // The reader scales first and rotates afterwards, and size() ignores the rotation. The flag is
    // also part of the 270 degree turn, so a 1600 x 1200 result becomes 1200 x 1600 for either
    // quarter turn.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return size;
}

QRectF containRect(const QSizeF& size, const QRectF& box)
{
    if (size.isEmpty())
        return {};
    const QSizeF fitted = size.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

QRectF coverRect(const QSizeF& size, const QRectF& box)
{
    if (size.isEmpty())
        return {};
    // 400 x 200 in a box of 100 x 100 becomes 200 x 100 starting 50 left of the box; the overhang
    // is left for the caller's clip to cut.
    const QSizeF fitted = size.scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    return QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

void paintBrokenPicture(QPainter& painter, const QRectF& box, const VeluPalette& palette)
{
    paintIcon(painter, box, kBrokenImage, 32, palette.inkMuted);
}

void paintDuaPicture(QPainter& painter, const QRectF& box, const QImage& image, bool cover, const VeluPalette& palette,
                     bool broken)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(box, 8, 8);
    painter.setClipPath(clip);
    // The tint stays visible beside a picture fitted whole, and fills the box alone when the image
    // is null and `broken` is false.
    painter.fillRect(box, palette.tint);
    if (image.isNull()) {
        if (broken)
            paintBrokenPicture(painter, box, palette);
    } else
        painter.drawImage(cover ? coverRect(image.size(), box) : containRect(image.size(), box), image);
}

}  // namespace velu
