/*
 * Reads scene pictures from the assets, keeps them in memory and draws them cropped to fill a
 * rectangle. Full pictures and thumbnails sit in two tables behind one mutex, because a worker
 * thread can fill the cache while another reads it. Awaiting precachePosterScene() first lets
 * posterScene() answer without decoding.
 */
#include "features/posters/presentation/poster_scenes.h"

#include "core/platform/assets.h"

#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <qcorofuture.h>

namespace velu {

namespace {

struct SceneCache {
    QMutex mutex;
    QHash<QString, QImage> full;
    QHash<QString, QImage> thumbnails;
};

SceneCache& cache()
{
    static SceneCache instance;
    return instance;
}

QImage decode(const QString& asset, int width)
{
    QImageReader reader(assetPath(asset));
    if (width > 0) {
        const QSize size = reader.size();
        // A narrower picture keeps its own size. Otherwise the height follows the width: 1080x1920
        // at width 144 becomes 1920 * 144 / 1080 = 256 high.
        if (size.isValid() && size.width() > width)
            reader.setScaledSize(QSize(width, qMax(1, size.height() * width / size.width())));
    }
    QImage image = reader.read();
    if (image.isNull())
        return image;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

QImage posterScene(const QString& asset)
{
    SceneCache& c = cache();
    {
        QMutexLocker lock(&c.mutex);
        const auto found = c.full.constFind(asset);
        if (found != c.full.constEnd())
            return *found;
    }
    // Decoding runs outside the lock, so a slow read does not hold up other lookups. A failed read
    // is not stored, so the next call tries again.
    const QImage image = decode(asset, 0);
    if (!image.isNull()) {
        QMutexLocker lock(&c.mutex);
        c.full.insert(asset, image);
    }
    return image;
}

QCoro::Task<void> precachePosterScene(QString asset)
{
    QFuture<QImage> decoding = QtConcurrent::run([asset] { return posterScene(asset); });
    const QImage image = co_await decoding;
    if (image.isNull())
        throw PosterSceneError("cannot read the scene picture " + asset.toStdString());
}

QImage posterSceneThumbnail(const QString& asset, int width)
{
    SceneCache& c = cache();
    const QString key = asset + u'@' + QString::number(width);
    {
        QMutexLocker lock(&c.mutex);
        const auto found = c.thumbnails.constFind(key);
        if (found != c.thumbnails.constEnd())
            return *found;
    }
    const QImage image = decode(asset, width);
    if (!image.isNull()) {
        QMutexLocker lock(&c.mutex);
        c.thumbnails.insert(key, image);
    }
    return image;
}

void drawCovering(QPainter& painter, const QRectF& target, const QImage& image)
{
    if (image.isNull() || target.isEmpty())
        return;
    // The larger ratio covers both sides. A 144x81 image on a 48x60 target gives max(0.333, 0.741)
    // = 0.741, so a strip of about 64.8x81 image pixels is shown, starting 39.6 from the left.
    const double scale = qMax(target.width() / image.width(), target.height() / image.height());
    const QSizeF shown(target.width() / scale, target.height() / scale);
    const QRectF source(QPointF((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2), shown);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image, source);
    painter.restore();
}

}  // namespace velu
