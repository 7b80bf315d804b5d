/*
 * Collects candidate folders, then loads a library from the first that works, leaving the bare
 * name for the system loader as the last resort.
 */
#include "core/platform/native_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace velu {

QStringList nativeLibraryFolders()
{
    QStringList folders;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&nativeLibraryFolders), &info) && info.dli_fname) {
        const QDir here = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir();
        // For /opt/app/bin/libapp.so this yields /opt/app/lib, then /opt/app/bin.
        folders << QDir::cleanPath(here.filePath(QStringLiteral("../lib"))) << here.absolutePath();
    }
    if (QCoreApplication::instance())
        folders << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("lib"));
    return folders;
}

QString openNativeLibrary(QLibrary& library, const QString& name, const QStringList& folders)
{
    // Set before the first load so that an unload leaves the library mapped and pointers resolved
    // from it stay valid.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    QStringList tried;
    for (const QString& folder : folders) {
        library.setFileName(QDir(folder).filePath(name));
        if (library.load())
            return {};
        tried << library.errorString();
    }
    library.setFileName(name);
    if (library.load())
        return {};
    tried << library.errorString();
    return tried.join(QStringLiteral("; "));
}

}  // namespace velu
