#pragma once

#include <QImage>

namespace velu {
class PosterSharePage;
}

namespace velu::test {

// What the share page's preview shows of its poster, as on screen (scaled),
// without the shadow around it.
QImage previewOf(const PosterSharePage& page);

}  // namespace velu::test
