#include "features/zikr/presentation/zikr_image.h"

#include "core/state/state.h"
#include "data/pictures/zikr_image_store.h"

#include <QDir>

namespace velu {

namespace {

// A stored path stays inside the documents folder; anything else shows as broken.
QString fileOf(Scope& scope, const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    if (clean.isEmpty() || QDir::isAbsolutePath(clean) || clean == u".." || clean.startsWith(QStringLiteral("../")))
        return QString();
    return scope.read(zikrImageStoreProvider)->file(clean);
}

}  // namespace

ZikrImage::ZikrImage(Scope& scope, const QString& path, PictureFit fit, QWidget* parent)
    : PictureView(fileOf(scope, path), fit, parent), m_path(path)
{
    setObjectName(QStringLiteral("zikrImage"));
}

ZikrImage::~ZikrImage() = default;

}  // namespace velu
