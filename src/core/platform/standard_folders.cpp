/*
 * Resolves the application's folders once and keeps them in a single process-wide slot. The first
 * read fills an empty slot from the environment's root or the platform, and setting folders
 * replaces whatever it holds.
 */
#include "core/platform/standard_folders.h"

#include <QDir>
#include <QStandardPaths>

#include <optional>

namespace velu {
namespace {

// The host's company and product names name the subfolder.
const QString kAppSubfolder = QStringLiteral("Zelvaro/Zelvaro");

StandardFolders platformFolders()
{
    StandardFolders f;
    f.documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
#ifdef Q_OS_WIN
    // Qt's GenericDataLocation is the local folder on Windows, so the roaming one is read from the
    // environment.
    const QString roaming = qEnvironmentVariable("APPDATA");
    const QString local = qEnvironmentVariable("LOCALAPPDATA");
#else
    const QString roaming = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString local = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
#endif
    f.applicationSupport = QDir(roaming).filePath(kAppSubfolder);
    f.cache = QDir(local).filePath(kAppSubfolder);
    f.temporary = QDir::tempPath();
    f.pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (f.pictures.isEmpty())
        f.pictures = f.documents;
    return f;
}

// Holds no value until the first read or set, which lets standardFolders() tell unset from set.
std::optional<StandardFolders>& slot()
{
    static std::optional<StandardFolders> folders;
    return folders;
}

}  // namespace

StandardFolders StandardFolders::under(const QString& root)
{
    QDir dir(root);
    StandardFolders f;
    f.documents = dir.filePath(QStringLiteral("Documents"));
    f.applicationSupport = dir.filePath(QStringLiteral("Roaming/") + kAppSubfolder);
    f.cache = dir.filePath(QStringLiteral("Local/") + kAppSubfolder);
    f.temporary = dir.filePath(QStringLiteral("Temp"));
    f.pictures = dir.filePath(QStringLiteral("Pictures"));
    // Unlike platformFolders(), which only computes paths, this creates each folder, parents
    // included.
    for (const QString& p : {f.documents, f.applicationSupport, f.cache, f.temporary, f.pictures})
        QDir().mkpath(p);
    return f;
}

const StandardFolders& standardFolders()
{
    auto& folders = slot();
    if (!folders) {
        // Read only while the slot is empty: changing the variable later, or after
        // setStandardFolders(), has no effect.
        const QString root = qEnvironmentVariable("VELU_FOLDERS_ROOT");
        folders = root.isEmpty() ? platformFolders() : StandardFolders::under(root);
    }
    return *folders;
}

// References returned earlier by standardFolders() see the new paths, since the value is assigned
// in place.
void setStandardFolders(const StandardFolders& folders)
{
    slot() = folders;
}

}  // namespace velu
