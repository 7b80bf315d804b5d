/*
 * Paints a small rounded picture from an image decoded in the background. The constructor takes a
 * finished result at once, without emitting loaded(), so callers check isLoaded() first; otherwise
 * a watcher delivers the image later, repaints and emits.
 */
#include "features/zikr/presentation/zikr_thumbnail.h"

#include "core/ui/icons.h"
#include "core/ui/picture_view.h"
#include "core/ui/theme/palette_theme.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QPainterPath>

namespace velu {

ZikrThumbnail::ZikrThumbnail(const QString& file, QWidget* parent) : QWidget(parent)
{
    setFixedSize(44, 44);
    // Only what 44 logical pixels at twice the density need.
    const QFuture<QImage> decoding = PictureView::decodeKept(file, PictureFit::cover, QSize(88, 88));
    const auto take = [this](const QImage& image) {
        m_image = image;
        m_loaded = true;
        update();
        Q_EMIT loaded();
    };
    if (decoding.isFinished()) {
        m_image = decoding.result();
        m_loaded = true;
        return;
    }
    // Owned by the thumbnail, so its callback cannot outlive it. The signal is connected before
    // the future is set, so the finish is not missed.
    m_watcher = new QFutureWatcher<QImage>(this);
    connect(m_watcher, &QFutureWatcher<QImage>::finished, this, [this, take] { take(m_watcher->result()); });
    m_watcher->setFuture(decoding);
}

ZikrThumbnail::~ZikrThumbnail() = default;

void ZikrThumbnail::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    p.setClipPath(clip);
    // A null image means still decoding or, once loaded, unreadable; only the latter gets the
    // icon.
    if (m_image.isNull()) {
        p.fillRect(rect(), paletteOf(this).tint);
        if (m_loaded)
            paintIcon(p, rect(), icons::image, 22, paletteOf(this).inkMuted);
        return;
    }
    // An 88 × 44 image keeps its size and starts at x = -22, so the clip cuts both sides evenly.
    const QSizeF fill = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    const QRectF target((width() - fill.width()) / 2, (height() - fill.height()) / 2, fill.width(), fill.height());
    p.drawImage(target, m_image);
}

}  // namespace velu
