/*
 * Resolves asset names against one root kept in a function-local static, which is worked out on
 * first use and then reused unless it is set explicitly.
 */
#include "core/platform/assets.h"

#include <QDir>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <dlfcn.h>
#endif

namespace velu {
namespace {

QString& rootSlot()
{
    static QString root;
    return root;
}

QString libraryFolder()
{
#ifndef Q_OS_WIN
    Dl_info info{};
    // The address of a function in this library makes dladdr report the library's own file, not
    // the executable's.
    if (dladdr(reinterpret_cast<void*>(&assetRoot), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    return QDir::currentPath();
}

}  // namespace

QString assetRoot()
{
    QString& root = rootSlot();
    // Empty means not yet resolved, so setting an empty root makes the next call look it up again.
    if (root.isEmpty()) {
        const QString env = qEnvironmentVariable("VELU_ASSET_ROOT");
        root = env.isEmpty() ? libraryFolder() : env;
    }
    return root;
}

void setAssetRoot(const QString& root)
{
    rootSlot() = root;
}

QString assetPath(const QString& name)
{
    return QDir(assetRoot()).filePath(name);
}

}  // namespace velu
