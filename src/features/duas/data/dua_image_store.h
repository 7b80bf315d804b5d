#pragma once

#include "data/pictures/zikr_image_store.h"

namespace velu {

// The pictures of user duas: a ZikrImageStore over "dua_images".
extern const Provider<std::shared_ptr<ZikrImageStore>> duaImageStoreProvider;

}  // namespace velu
