#pragma once

#include "features/posters/presentation/poster.h"
#include "features/posters/presentation/poster_share_page.h"

#include <QGraphicsView>
#include <QImage>

#include <cstdlib>

namespace velu::test {

// The mean difference of two pictures per colour channel, 0..255; `b` is
// scaled to the size of `a` first, so a preview can be held against the
// picture it shows.
inline double meanDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32).scaled(x.size(), Qt::IgnoreAspectRatio,
                                                                     Qt::SmoothTransformation);
    if (x.isNull())
        return 255;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    return sum / (3.0 * x.width() * x.height());
}

// What the share page's preview shows of its poster, scaled as on screen
// (without the edge pixels the scaling blends with the page).
inline QImage previewPicture(const PosterSharePage& page)
{
    QGraphicsView* view = page.previewView();
    const QRect onScreen = view->mapFromScene(QRectF(QPointF(0, 0), QSizeF(page.poster()->size())))
                               .boundingRect()
                               .adjusted(1, 1, -1, -1);
    return view->viewport()->grab(onScreen).toImage();
}

// A design whose background stands apart from `design`'s: night for a light
// one, ivory for a dark one.
inline PosterDesign contrastingDesign(PosterDesign design)
{
    const bool light = posterColours(posterDesignStyle(design)).top.lightness() > 128;
    return light ? PosterDesign::night : PosterDesign::ivory;
}

}  // namespace velu::test
