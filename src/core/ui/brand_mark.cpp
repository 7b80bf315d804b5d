/*
 * Paints a square logo from an image shared by all marks, or a drawn emblem in the palette's
 * colours when that image is null.
 */
#include "core/ui/brand_mark.h"

#include "core/platform/assets.h"
#include "core/ui/decorative.h"
#include "core/ui/star_geometry.h"
#include "core/ui/theme/palette_theme.h"

#include <QImage>
#include <QPainter>

namespace velu {
namespace {

// Loaded once per process; a null image means the asset is missing.
const QImage& logo()
{
    static const QImage image(assetPath(QString::fromLatin1(BrandMark::kLogoAsset)));
    return image;
}

}  // namespace

BrandMark::BrandMark(int size, QWidget* parent) : QWidget(parent), m_size(size)
{
    setObjectName(QStringLiteral("brandMark"));
    // Keeps the widget equal to the m_size square that paintEvent draws in.
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    markDecorative(this);
}

BrandMark::~BrandMark() = default;

bool BrandMark::hasLogo() const
{
    return !logo().isNull();
}

void BrandMark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, m_size, m_size);
    if (hasLogo()) {
        p.drawImage(box, logo());
        return;
    }
    const VeluPalette palette = paletteOf(this);
    const QPointF c = box.center();
    p.setPen(Qt::NoPen);
    p.setBrush(palette.primary);
    // All measures are shares of the size, so the emblem scales: at 100 the corners are 24 and the
    // stars get 36 and 20. The smaller star is painted last, in the square's own colour, and
    // leaves the accent showing around it.
    p.drawRoundedRect(box, m_size * 0.24, m_size * 0.24);
    p.setBrush(palette.accent);
    p.drawPath(eightPointStar(c, m_size * 0.36));
    p.setBrush(palette.primary);
    p.drawPath(eightPointStar(c, m_size * 0.2));
}

}  // namespace velu
