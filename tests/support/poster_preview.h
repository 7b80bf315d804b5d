#pragma once

#include "features/posters/domain/poster_design.h"

#include <QImage>

namespace velu {
class PosterSharePage;
}

namespace velu::test {

// What the share page's preview shows of its poster, as on screen (scaled),
// without the shadow around it.
QImage previewOf(const PosterSharePage& page);

// A design whose background stands apart from `design`'s: night for a light
// one, ivory for a dark one.
PosterDesign contrastingDesign(PosterDesign design);

}  // namespace velu::test
