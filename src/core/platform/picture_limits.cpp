#include "core/platform/picture_limits.h"

#include <QImageReader>

namespace velu {

PictureTooLargeError::PictureTooLargeError(const QString& file)
    : Error(("the picture " + file + " has more than " + QString::number(kMaxPicturePixels) + " pixels").toStdString())
{
}

void checkPicturePixels(const QString& file)
{
    const QSize size = QImageReader(file).size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPicturePixels)
        throw PictureTooLargeError(file);
}

}  // namespace velu
