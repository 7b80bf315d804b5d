#pragma once

#include "core/state/errors.h"

#include <QImage>
#include <QString>

#include <qcorotask.h>

#include <stdexcept>

class QPainter;

namespace velu {

// Thrown when a scene picture cannot be read.
class PosterSceneError : public Error {
public:
    using Error::Error;
};

// The scene picture of an asset name ("assets/images/scenes/ocean.webp"),
// decoded whole once per process and kept; a null image when it cannot be read.
QImage posterScene(const QString& asset);
// Decodes the picture on a worker thread into the cache (once), so the next
// paint has it; throws PosterSceneError when it cannot be read.
QCoro::Task<void> precachePosterScene(QString asset);
// The picture decoded at a width of `width` pixels (the design swatches), kept.
QImage posterSceneThumbnail(const QString& asset, int width);

// Draws `image` over `target` scaled to cover it, cropping what overflows.
void drawCovering(QPainter& painter, const QRectF& target, const QImage& image);

}  // namespace velu
