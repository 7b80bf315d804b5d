/*
 * Deletes the folder of attached pictures as an awaited future, and places that folder under the
 * documents folder. The result of the removal goes to checkFolderRemoved together with the path,
 * so it is not silently dropped.
 */
#include "features/zikr/data/zikr_image_store.h"

#include "core/platform/remove_folder.h"
#include "core/platform/standard_folders.h"

#include <qcorofuture.h>

namespace velu {

QCoro::Task<void> ZikrImageStore::clearAll()
{
    // Named first: GCC 12 mishandles temporaries built inside a co_await expression.
    const QString folder = m_folder;
    QFuture<bool> removal = removeFolderTree(folder);
    const bool removed = co_await removal;
    checkFolderRemoved(removed, folder);
}

const Provider<std::shared_ptr<ZikrImageStore>> zikrImageStoreProvider{"zikrImageStoreProvider", [](Ref&) {
    return std::make_shared<ZikrImageStore>(standardFolders().documents + QStringLiteral("/zikr_images"));
}};

}  // namespace velu
