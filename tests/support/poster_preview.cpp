/*
 * Grabs the poster's area from the share page's live preview, and picks a design of the opposite
 * lightness.
 */
#include "support/poster_preview.h"

#include "features/posters/presentation/poster.h"
#include "features/posters/presentation/poster_share_page.h"

#include <QGraphicsView>
#include <QPixmap>

namespace velu::test {

QImage previewOf(const PosterSharePage& page)
{
    QGraphicsView* view = page.previewView();
    if (!view || !page.poster())
        return {};
    // One pixel in from each edge, so the shadow's fringe stays out.
    const QRect onScreen =
        view->mapFromScene(QRectF(QPointF(0, 0), QSizeF(page.poster()->size()))).boundingRect().adjusted(1, 1, -1, -1);
    // mapFromScene answers in viewport coordinates, so the viewport is grabbed, not the view with
    // its frame.
    return view->viewport()->grab(onScreen).toImage();
}

PosterDesign contrastingDesign(PosterDesign design)
{
    // Lightness runs from 0 to 255; exactly 128 counts as dark.
    const bool light = posterColours(posterDesignStyle(design)).top.lightness() > 128;
    return light ? PosterDesign::night : PosterDesign::ivory;
}

}  // namespace velu::test
