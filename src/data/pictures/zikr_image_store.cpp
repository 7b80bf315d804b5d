/*
 * Keeps pictures as files in one folder under the documents folder and hands out their paths
 * relative to it. Picked files and PNG bytes both end in write, which differs only in the fill
 * function that supplies the content and runs on a worker thread. File work there reports a
 * FileOutcome, which the awaiting coroutine turns into a StoreError. prune later deletes the files
 * that the caller no longer lists, and clearAll removes the whole folder.
 */
#include "data/pictures/zikr_image_store.h"

#include "core/platform/file_picker.h"
#include "core/platform/picture_limits.h"
#include "core/platform/remove_folder.h"
#include "core/platform/standard_folders.h"
#include "core/platform/write_failure.h"
#include "core/state/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtConcurrent>

#include <qcorofuture.h>

#include <chrono>
#include <stdexcept>

namespace velu {

namespace {

// What a file operation on the worker gives back: exceptions do not cross
// QtConcurrent intact, so failures travel as text.
struct FileOutcome {
    // The relative path of the written file; prune leaves it empty. Success is judged by error
    // being empty, not by this.
    QString value;
    QString error;
    // Set from the file only when writing the content fails; other failures keep this default.
    StoreError::Cause cause = StoreError::Cause::other;
};

qint64 microsNow()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

ZikrImageStore::ZikrImageStore(std::function<QString()> documents, QString folder, std::shared_ptr<FilePicker> picker)
    : m_documents(std::move(documents)), m_folder(std::move(folder)), m_picker(std::move(picker)), m_micros(&microsNow)
{
}

QString ZikrImageStore::folderPath() const
{
    return m_documents() + u'/' + m_folder;
}

QString ZikrImageStore::file(const QString& relativePath) const
{
    return m_documents() + u'/' + relativePath;
}

// Takes the part after the last dot, with its case kept: a.PNG gives .PNG. A missing suffix, one
// over five characters or one with other characters gives .jpg, so nothing odd reaches the file
// name.
QString ZikrImageStore::pictureExtension(const QString& path)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,5}$"));
    const QString suffix = QFileInfo(path).suffix();
    return plain.match(suffix).hasMatch() ? u'.' + suffix : QStringLiteral(".jpg");
}

QCoro::Task<QString> ZikrImageStore::write(std::function<QString(QFile&)> fill, QString extension)
{
    // Members are read here, before the job starts, so the worker holds copies and never touches
    // the store.
    const QString dir = folderPath();
    const QString folder = m_folder;
    const qint64 first = m_micros();
    QFuture<FileOutcome> job = QtConcurrent::run([dir, folder, extension, fill, first]() -> FileOutcome {
        if (!QDir().mkpath(dir))
            return {{}, QStringLiteral("cannot create the folder ") + dir};
        // A name taken in the same microsecond (two pages of one import) takes the next number.
        for (qint64 micros = first;; ++micros) {
            const QString name = QString::number(micros) + extension;
            QFile out(dir + u'/' + name);
            // NewOnly makes open fail on an existing file, so checking and claiming a name are one
            // step and no picture is overwritten. If 1000.jpg is taken, 1001.jpg is tried.
            if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                // Only a taken name is worth another try; any other failure, such as a folder
                // without write permission, would repeat for every number.
                if (out.exists())
                    continue;
                return {{},
                        QStringLiteral("cannot create ") + out.fileName() + QStringLiteral(": ") + out.errorString()};
            }
            QString error = fill(out);
            // QFile buffers its writes, so a full disk may show only at the flush.
            if (error.isEmpty() && !out.flush())
                error = out.errorString();
            if (!error.isEmpty()) {
                // Read before close and remove, which can reset the file's error.
                const StoreError::Cause cause = writeFailureCause(out);
                out.close();
                // A half-written picture must not stay behind under a valid name.
                out.remove();
                return {{}, QStringLiteral("cannot write ") + out.fileName() + QStringLiteral(": ") + error, cause};
            }
            // The path is relative, so it stays usable if the documents folder moves, and it has
            // the form that prune compares with.
            return {folder + u'/' + name, {}};
        }
    });
    const FileOutcome outcome = co_await job;
    if (!outcome.error.isEmpty())
        throw StoreError(outcome.error.toStdString(), outcome.cause);
    co_return outcome.value;
}

// Gives nullopt when nothing was chosen. The store must outlive the task, because copyIn is called
// on it after the picker returns.
QCoro::Task<std::optional<QString>> ZikrImageStore::pick()
{
    if (!m_picker)
        throw std::logic_error("this picture store has no picker");
    // This copy of the pointer keeps the picker alive while the coroutine is suspended.
    const std::shared_ptr<FilePicker> picker = m_picker;
    const std::optional<QString> chosen = co_await picker->pickImage();
    if (!chosen)
        co_return std::nullopt;
    // Refused as it is added, before it is copied or ever decoded.
    checkPicturePixels(*chosen);
    co_return co_await copyIn(*chosen, pictureExtension(*chosen));
}

QCoro::Task<QString> ZikrImageStore::copyIn(QString source, QString extension)
{
    // Named before the co_await: GCC 12 mishandles captures built inside one.
    std::function<QString(QFile&)> fill = [source](QFile& out) -> QString {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            return in.errorString();
        // Copying in 64 KiB pieces keeps memory use flat: a file of 150,000 bytes takes reads of
        // 65,536, 65,536 and 18,928 bytes, then a read of 0 ends the loop.
        char buffer[64 * 1024];
        for (;;) {
            const qint64 n = in.read(buffer, sizeof buffer);
            if (n < 0)
                return in.errorString();
            if (n == 0)
                return {};
            if (out.write(buffer, n) != n)
                return out.errorString();
        }
    };
    co_return co_await write(std::move(fill), extension);
}

QCoro::Task<QString> ZikrImageStore::savePng(QByteArray bytes)
{
    // A short write counts as a failure, just like -1. The lambda holds its own QByteArray, which
    // shares the data rather than copying it.
    std::function<QString(QFile&)> fill = [bytes](QFile& out) {
        return out.write(bytes) == bytes.size() ? QString() : out.errorString();
    };
    co_return co_await write(std::move(fill), QStringLiteral(".png"));
}

// keep holds paths as write returned them. Any other file directly in the folder is deleted, so a
// picture just saved must already be listed, and an empty set deletes them all. Subfolders are
// left alone, and a missing folder counts as nothing to do.
QCoro::Task<void> ZikrImageStore::prune(QSet<QString> keep)
{
    const QString dir = folderPath();
    const QString folder = m_folder;
    QFuture<FileOutcome> job = QtConcurrent::run([dir, folder, keep]() -> FileOutcome {
        const QDir listing(dir);
        if (!listing.exists())
            return {};
        for (const QFileInfo& entry : listing.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (keep.contains(folder + u'/' + entry.fileName()))
                continue;
            QFile file(entry.absoluteFilePath());
            // The first failure ends the run; files deleted before it stay deleted.
            if (!file.remove())
                return {{},
                        QStringLiteral("cannot delete ") + entry.absoluteFilePath() + QStringLiteral(": ")
                            + file.errorString()};
        }
        return {};
    });
    const FileOutcome outcome = co_await job;
    if (!outcome.error.isEmpty())
        throw StoreError(outcome.error.toStdString());
}

// The folder goes as well; the next write creates it again with mkpath.
QCoro::Task<void> ZikrImageStore::clearAll()
{
    // Named first: GCC 12 mishandles temporaries built inside a co_await expression.
    const QString folder = folderPath();
    QFuture<bool> removal = removeFolderTree(folder);
    const bool removed = co_await removal;
    checkFolderRemoved(removed, folder);
}

// The folder name is part of each path the store returns, so changing it would cut off paths saved
// earlier.
const Provider<std::shared_ptr<ZikrImageStore>> zikrImageStoreProvider{
    "zikrImageStoreProvider", [](Ref& ref) {
        return std::make_shared<ZikrImageStore>([] { return standardFolders().documents; },
                                                QStringLiteral("zikr_images"), ref.watch(filePickerProvider));
    }};

}  // namespace velu
