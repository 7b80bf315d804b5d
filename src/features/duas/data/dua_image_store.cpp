/*
 * Builds the picture store for user duas, passing the documents folder as a callable, so its path
 * is looked up whenever the store calls it.
 */
#include "features/duas/data/dua_image_store.h"

#include "core/platform/file_picker.h"
#include "core/platform/standard_folders.h"

namespace velu {

const Provider<std::shared_ptr<ZikrImageStore>> duaImageStoreProvider{
    "duaImageStoreProvider", [](Ref& ref) {
        return std::make_shared<ZikrImageStore>([] { return standardFolders().documents; },
                                                QStringLiteral("dua_images"), ref.watch(filePickerProvider));
    }};

}  // namespace velu
