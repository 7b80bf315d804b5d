#include "features/zikr/presentation/zikr_thumbnail.h"

#include "core/theme/palette_theme.h"
#include "core/ui/icons.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace velu {

ZikrThumbnail::ZikrThumbnail(const QString& file, QWidget* parent) : QWidget(parent)
{
    setFixedSize(44, 44);
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid()) {
        // Decode only what 44 logical pixels at twice the density need.
        reader.setScaledSize(size.scaled(QSize(88, 88), Qt::KeepAspectRatioByExpanding));
    }
    m_image = reader.read();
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
    if (m_image.isNull()) {
        p.fillRect(rect(), paletteOf(this).tint);
        paintIcon(p, rect(), icons::image, 22, paletteOf(this).inkMuted);
        return;
    }
    const QSizeF fill = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    const QRectF target((width() - fill.width()) / 2, (height() - fill.height()) / 2, fill.width(), fill.height());
    p.drawImage(target, m_image);
}

}  // namespace velu
