#include "data/quran_db/quran_install.h"

#include "core/platform/assets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace velu {

const QString kQuranCopyName = QStringLiteral("quran-" VELU_QURAN_ASSET_DIGEST "-s1.db");

namespace {

Q_LOGGING_CATEGORY(lcQuranDb, "velu.quran_db")

[[noreturn]] void fail(const QString& message)
{
    throw QuranInstallError(message.toStdString());
}

// QFile::flush only hands the bytes to the system; the copy must be on disk
// before it takes the target name.
bool syncToDisk(QFile& file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

void deleteEarlierCopies(const QDir& dir)
{
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (!name.startsWith(u"quran-") || !name.endsWith(u".db") || name == kQuranCopyName)
            continue;
        // A copy still held open elsewhere (a locked file on Windows) must not
        // keep the Quran from opening; the next check tries again.
        QFile file(entry.filePath());
        if (!file.remove())
            qCWarning(lcQuranDb) << "could not delete the earlier copy" << entry.filePath() << ":"
                                 << file.errorString();
    }
}

// The asset's bytes, written to "<target>.tmp" and flushed to disk, then
// renamed to the target, which is replaced in one step when it exists.
void writeCopy(const QString& target)
{
    QFile asset(assetPath(kQuranAsset));
    if (!asset.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot load the asset %1: %2").arg(asset.fileName(), asset.errorString()));
    const QByteArray bytes = asset.readAll();
    if (asset.error() != QFileDevice::NoError)
        fail(QStringLiteral("cannot load the asset %1: %2").arg(asset.fileName(), asset.errorString()));

    const QString temporary = target + QStringLiteral(".tmp");
    QFile out(temporary);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot write %1: %2").arg(temporary, out.errorString()));
    if (out.write(bytes) != bytes.size() || !syncToDisk(out))
        fail(QStringLiteral("cannot write %1: %2").arg(temporary, out.errorString()));
    out.close();
    // QFile::rename refuses an existing target; the standard rename replaces
    // it atomically (rename(2), MoveFileEx with MOVEFILE_REPLACE_EXISTING).
    std::error_code error;
    std::filesystem::rename(QFileInfo(temporary).filesystemAbsoluteFilePath(),
                            QFileInfo(target).filesystemAbsoluteFilePath(), error);
    if (error)
        fail(QStringLiteral("cannot rename %1 to %2: %3")
                 .arg(temporary, target, QString::fromLocal8Bit(error.message())));
}

}  // namespace

QString ensureQuranCopy(const QString& folder)
{
    if (folder.isEmpty())
        fail(QStringLiteral("no folder for the Quran copy"));
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        fail(QStringLiteral("cannot create %1").arg(folder));
    if (!dir.isReadable())
        fail(QStringLiteral("cannot list %1").arg(folder));
    const QString target = dir.filePath(kQuranCopyName);

    deleteEarlierCopies(dir);

    if (QFileInfo::exists(target))
        return target;
    writeCopy(target);
    qCInfo(lcQuranDb) << "installed the Quran text at" << target;
    return target;
}

void reinstallQuranCopy(const QString& target, const QString& damage)
{
    qCWarning(lcQuranDb).noquote() << "the installed Quran copy" << target
                                   << "cannot be used, installing it again:" << damage;
    writeCopy(target);
    qCInfo(lcQuranDb) << "installed the Quran text again at" << target;
}

}  // namespace velu
