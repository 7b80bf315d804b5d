#include "core/platform/remove_folder.h"

#include <QDir>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

namespace velu {

QFuture<bool> removeFolderTree(const QString& path)
{
    return QtConcurrent::run([path] {
        QDir dir(path);
        return !dir.exists() || dir.removeRecursively();
    });
}

void checkFolderRemoved(bool removed, const QString& path)
{
    if (!removed)
        throw std::runtime_error("could not delete the folder " + path.toStdString());
}

}  // namespace velu
