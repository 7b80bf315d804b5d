#pragma once

#include "core/state/errors.h"

#include <QString>

#include <stdexcept>

namespace velu {

// The most pixels a picture a person adds may have: a phone's photograph
// (8000 × 6000) fits, a picture of 12000 × 12000 (a few hundred kilobytes of
// PNG, half a gigabyte once decoded) does not.
inline constexpr qint64 kMaxPicturePixels = 50'000'000;

// A picture chosen to be added has more pixels than kMaxPicturePixels.
class PictureTooLargeError : public Error {
public:
    explicit PictureTooLargeError(const QString& file);
    Shown shown() const override { return Shown::pictureTooLarge; }
};

// Throws PictureTooLargeError when the picture that would be decoded has more
// pixels than kMaxPicturePixels; reads headers alone (an icon's own pictures'
// too, not its directory's claim). A file that is no picture passes (it shows
// as broken, as before).
void checkPicturePixels(const QString& file);

}  // namespace velu
