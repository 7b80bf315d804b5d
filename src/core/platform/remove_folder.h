#pragma once

#include <QFuture>
#include <QString>

namespace velu {

// Deletes the folder with everything in it, on a worker thread. The result is
// true once the folder is gone (a missing folder counts), false when part of
// it could not be removed.
QFuture<bool> removeFolderTree(const QString& path);

// Throws StoreError naming the folder when `removed` is false.
void checkFolderRemoved(bool removed, const QString& path);

}  // namespace velu
