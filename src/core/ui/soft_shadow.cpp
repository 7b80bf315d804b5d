/*
 * Paints blurred box shadows by stretching a cached nine-patch instead of blurring every box anew.
 * paintBoxShadow() gets its patch from patchFor(), which on a miss draws a rounded square, blurs
 * its alpha and tints it. The cache key holds radius, blur, colour and pixel ratio but not the box
 * size, so cards of different sizes share a patch. Entries stay for the life of the process, and
 * the cache is a static without a lock, so painting belongs on the GUI thread.
 */
#include "core/ui/soft_shadow.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <vector>

namespace velu {
namespace {

// The blur radius of a box shadow is a Gaussian of sigma = 0.57735 * radius + 0.5.
qreal sigmaOf(qreal blurRadius)
{
    // A radius of 24 gives about 14.36. Zero is kept at zero, since the formula alone would still
    // blur by 0.5.
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
}

// Three box blurs of the alpha channel approximate the Gaussian closely.
void boxBlurAlpha(QImage& image, int radius)
{
    if (radius < 1)
        return;
    const int w = image.width();
    const int h = image.height();
    // Holds a copy of the row or column being blurred: results are written in place, while the
    // running sum still needs the old values.
    std::vector<int> line(size_t(qMax(w, h)));
    const auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w;
        const int inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            // Byte 3 of a 32-bit ARGB pixel is its alpha on little-endian machines. The mask is
            // black, so changing alpha alone keeps the premultiplied pixels valid.
            const auto at = [&](int i) -> uchar* {
                return horizontal ? image.scanLine(o) + i * 4 + 3 : image.scanLine(i) + o * 4 + 3;
            };
            for (int i = 0; i < inner; ++i)
                line[size_t(i)] = *at(i);
            int sum = 0;
            const int window = 2 * radius + 1;
            for (int i = -radius; i <= radius; ++i)
                sum += line[size_t(qBound(0, i, inner - 1))];
            for (int i = 0; i < inner; ++i) {
                *at(i) = uchar(sum / window);
                sum += line[size_t(qMin(i + radius + 1, inner - 1))] - line[size_t(qMax(i - radius, 0))];
            }
        }
    };
    // A horizontal pass followed by a vertical one equals a square box blur, at a cost per pixel
    // that does not grow with the radius.
    pass(true);
    pass(false);
}

struct PatchKey {
    int radius;
    int blur;
    QRgb color;
    // Pixel ratio in hundredths, so 1.25 is stored as 125 and the key compares whole numbers.
    int dpr;
    bool operator==(const PatchKey&) const = default;
};

size_t qHash(const PatchKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.radius, k.blur, k.color, k.dpr);
}

// A blurred rounded square whose middle row and column are flat: stretched as
// a nine-patch it gives the shadow of any box with that corner radius.
struct Patch {
    QPixmap pixmap;
    int edge = 0;  // logical size of each corner cell
};

// The returned reference points into the cache and holds only until a later call inserts another
// patch.
const Patch& patchFor(qreal radius, qreal blurRadius, const QColor& color, qreal dpr)
{
    static QHash<PatchKey, Patch> cache;
    const PatchKey key{qRound(radius), qRound(blurRadius), color.rgba(), qRound(dpr * 100)};
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    const qreal sigma = sigmaOf(blurRadius);
    // Three sigma leave room for the blur to fade out. Radius 24 and blur 24 give a reach of 44,
    // an edge of 44 + 24 + 1 = 69 and a patch of 139 logical pixels, whose middle cell is 1 wide.
    const int reach = int(std::ceil(sigma * 3));
    const int edge = reach + qRound(radius) + 1;
    const int logical = 2 * edge + 1;
    const int device = int(std::ceil(logical * dpr));
    QImage image(device, device, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        QPainterPath box;
        box.addRoundedRect(QRectF(reach, reach, logical - 2 * reach, logical - 2 * reach), radius, radius);
        p.fillPath(box, QColor(0, 0, 0, 255));
    }
    // Box size for three passes: sqrt(12 sigma^2 / 3 + 1).
    const int boxRadius = qMax(0, int(std::lround((std::sqrt(4.0 * sigma * sigma * dpr * dpr + 1) - 1) / 2)));
    for (int i = 0; i < 3; ++i)
        boxBlurAlpha(image, boxRadius);
    // Colour the alpha mask.
    QImage colored(image.size(), QImage::Format_ARGB32_Premultiplied);
    colored.fill(color);
    {
        QPainter p(&colored);
        // DestinationIn keeps the colour and multiplies it by the mask's alpha, so the shadow
        // colour's own transparency is preserved.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, image);
    }
    Patch patch;
    patch.pixmap = QPixmap::fromImage(colored);
    patch.pixmap.setDevicePixelRatio(dpr);
    patch.edge = edge;
    return *cache.insert(key, patch);
}

}  // namespace

QList<BoxShadow> softShadow(const VeluPalette& palette)
{
    return {BoxShadow{withAlpha(palette.shadow, 0.1), QPointF(0, 8), 24, 0}};
}

QMarginsF shadowExtent(const BoxShadow& shadow)
{
    // Uses two sigma, less than the three a patch holds. For the soft shadow that is 29, and the 8
    // px downward offset makes it 21 above, 37 below and 29 at each side.
    const qreal reach = std::ceil(sigmaOf(shadow.blurRadius) * 2) + shadow.spread;
    return QMarginsF(qMax(0.0, reach - shadow.offset.x()), qMax(0.0, reach - shadow.offset.y()),
                     qMax(0.0, reach + shadow.offset.x()), qMax(0.0, reach + shadow.offset.y()));
}

void paintBoxShadow(QPainter& painter, const QRectF& box, qreal radius, const BoxShadow& shadow)
{
    if (shadow.color.alpha() == 0)
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const Patch& patch = patchFor(radius, shadow.blurRadius, shadow.color, dpr);
    const QRectF target =
        box.adjusted(-shadow.spread, -shadow.spread, shadow.spread, shadow.spread).translated(shadow.offset);
    // Undoes the sum that made `edge` in patchFor(), so the two expressions must change together.
    const qreal reach = patch.edge - qRound(radius) - 1;
    const QRectF outer = target.adjusted(-reach, -reach, reach, reach);
    const qreal e = patch.edge;
    const qreal s = patch.pixmap.width() / patch.pixmap.devicePixelRatio();  // logical patch size
    // The corners keep their size and only the middle stretches: a box 300 wide with reach 44 and
    // edge 69 gives 388 - 138 = 250.
    const qreal midW = qMax(0.0, outer.width() - 2 * e);
    const qreal midH = qMax(0.0, outer.height() - 2 * e);
    const qreal xs[] = {outer.left(), outer.left() + e, outer.left() + e + midW};
    const qreal ws[] = {e, midW, e};
    const qreal ys[] = {outer.top(), outer.top() + e, outer.top() + e + midH};
    const qreal hs[] = {e, midH, e};
    const qreal sx[] = {0, e, s - e};
    const qreal sw[] = {e, s - 2 * e, e};
    // Source rectangles of a pixmap are in device pixels, while the cells above are logical.
    const qreal d = patch.pixmap.devicePixelRatio();
    // The middle cell lies under the box itself when the offset stays within
    // the corner radius; an opaque box hides it, so it is not drawn.
    const bool middleHidden =
        qAbs(shadow.offset.x()) + shadow.spread <= radius && qAbs(shadow.offset.y()) + shadow.spread <= radius;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (ws[col] <= 0 || hs[row] <= 0 || (row == 1 && col == 1 && middleHidden))
                continue;
            painter.drawPixmap(QRectF(xs[col], ys[row], ws[col], hs[row]), patch.pixmap,
                               QRectF(sx[col] * d, sx[row] * d, sw[col] * d, sw[row] * d));
        }
    }
}

}  // namespace velu
