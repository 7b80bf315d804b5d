#pragma once

#include <QString>

namespace velu {

// The file of an asset given by its name ("assets/db/quran.db"). The root is
// VELU_ASSET_ROOT when set, else the folder holding the application library
// (the bundle's "data" folder).
QString assetPath(const QString& name);
QString assetRoot();
void setAssetRoot(const QString& root);

}  // namespace velu
