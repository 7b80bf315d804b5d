#include "features/duas/data/dua_image_store.h"

#include "core/platform/remove_folder.h"
#include "core/platform/standard_folders.h"

#include <qcorofuture.h>

namespace velu {

QCoro::Task<void> DuaImageStore::clearAll()
{
    // Named first: GCC 12 mishandles temporaries built inside a co_await expression.
    const QString folder = m_folder;
    QFuture<bool> removal = removeFolderTree(folder);
    const bool removed = co_await removal;
    checkFolderRemoved(removed, folder);
}

const Provider<std::shared_ptr<DuaImageStore>> duaImageStoreProvider{"duaImageStoreProvider", [](Ref&) {
    return std::make_shared<DuaImageStore>(standardFolders().documents + QStringLiteral("/dua_images"));
}};

}  // namespace velu
