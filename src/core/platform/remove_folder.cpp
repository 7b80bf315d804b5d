/*
 * Deletes a folder tree on a pool thread and turns a false result into a StoreError as a separate
 * step.
 */
#include "core/platform/remove_folder.h"

#include "core/state/errors.h"

#include <QDir>
#include <QtConcurrent/QtConcurrentRun>

namespace velu {

QFuture<bool> removeFolderTree(const QString& path)
{
    // The path is captured by copy because the worker may run after the caller's string is gone.
    return QtConcurrent::run([path] {
        QDir dir(path);
        return !dir.exists() || dir.removeRecursively();
    });
}

void checkFolderRemoved(bool removed, const QString& path)
{
    if (!removed)
        throw StoreError("could not delete the folder " + path.toStdString());
}

}  // namespace velu
