#include "data/quran_db/quran_install.h"

#include "core/platform/assets.h"
#include "core/platform/write_failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace velu {

const QString kQuranCopyName = QStringLiteral("quran-" VELU_QURAN_ASSET_DIGEST "-s1.db");

namespace {

Q_LOGGING_CATEGORY(lcQuranDb, "velu.quran_db")

[[noreturn]] void fail(const QString& message, StoreError::Cause cause = StoreError::Cause::other)
{
    throw QuranInstallError(message.toStdString(), cause);
}

// QFile::flush only hands the bytes to the system; the copy must be on disk
// before it takes the target name. Returns the system's error number, 0 when
// the bytes are there, -1 when the flush failed (the file says why).
int syncToDisk(QFile& file)
{
    if (!file.flush())
        return -1;
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0 ? 0 : errno;
#else
    return ::fsync(file.handle()) == 0 ? 0 : errno;
#endif
}

// Removes the temporary file of a write that did not finish, whichever way it ends.
class TemporaryFile {
public:
    explicit TemporaryFile(QString path) : m_path(std::move(path)) {}
    ~TemporaryFile()
    {
        if (!m_kept)
            QFile::remove(m_path);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    void keep() { m_kept = true; }

private:
    QString m_path;
    bool m_kept = false;
};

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
    TemporaryFile cleanup(temporary);
    QFile out(temporary);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot write %1: %2").arg(temporary, out.errorString()), writeFailureCause(out));
    // A write cut short by a full disk says why only when the rest is written again.
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = out.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            fail(QStringLiteral("cannot write %1: %2").arg(temporary, out.errorString()), writeFailureCause(out));
        done += written;
    }
    if (const int synced = syncToDisk(out); synced != 0) {
        const StoreError::Cause cause = synced > 0 ? writeFailureCauseOf(synced) : writeFailureCause(out);
        fail(QStringLiteral("cannot write %1: %2").arg(temporary, out.errorString()), cause);
    }
    out.close();
    // QFile::rename refuses an existing target; the standard rename replaces
    // it atomically (rename(2), MoveFileEx with MOVEFILE_REPLACE_EXISTING).
    std::error_code error;
    std::filesystem::rename(QFileInfo(temporary).filesystemAbsoluteFilePath(),
                            QFileInfo(target).filesystemAbsoluteFilePath(), error);
    if (error)
        fail(QStringLiteral("cannot rename %1 to %2: %3")
                 .arg(temporary, target, QString::fromLocal8Bit(error.message())),
             writeFailureCauseOf(error.value()));
    cleanup.keep();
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
