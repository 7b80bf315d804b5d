/*
 * Downloads a pack file through a partial file on disk and returns its bytes only after checking
 * length and SHA-256. download() sizes up what is already there, lets transfer() fetch the rest,
 * then reads the file back and verifies it. transfer() chooses between appending and starting over
 * from the server's answer, and sorts failures into kinds that decide whether the partial file
 * survives. An abort is remembered in a flag as well as signalled, so it also stops a transfer
 * that has not started.
 */
#include "features/translations/data/pack_downloader.h"

#include "core/platform/write_failure.h"
#include "features/translations/data/pack_download_error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace velu {

namespace {

PackDownloadException networkFailure(const QString& message)
{
    return PackDownloadException(PackDownloadError::network, message);
}

// The first byte position of "bytes START-END/TOTAL", or -1.
qint64 contentRangeStart(const QByteArray& header)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*bytes\\s+(\\d+)-\\d+/(\\d+|\\*)\\s*$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(header));
    if (!match.hasMatch())
        return -1;
    bool ok = false;
    const qint64 start = match.captured(1).toLongLong(&ok);
    return ok ? start : -1;
}

// A 206 from another offset than the partial file's end.
struct RangeMismatch {};

}  // namespace

PackDownloader::PackDownloader(QString folder, HttpClientPtr http, std::chrono::milliseconds inactivity)
    : m_folder(std::move(folder)), m_http(std::move(http)), m_inactivity(inactivity)
{
}

void PackDownloader::abort()
{
    // The flag is set before the wake-up, so a restart that follows finds it and fails as
    // cancelled.
    m_aborted = true;
    m_abort.wake();
}

QCoro::Task<QByteArray> PackDownloader::download(QUrl url, qint64 expected, QString name,
                                                 std::function<void(qint64)> onBytes, QString digest)
{
    const QString partPath = QDir(m_folder).filePath(name + QStringLiteral(".part"));
    const QFileInfo existing(partPath);
    qint64 have = existing.exists() ? existing.size() : 0;
    // With 1000 bytes expected, a partial file of 1200 is dropped and fetched anew, one of 400 is
    // resumed, and one of exactly 1000 needs no request and goes straight to the checks.
    if (have > expected) {
        QFile::remove(partPath);
        have = 0;
    }
    if (have < expected)
        co_await transfer(url, expected, partPath, have, onBytes, true);

    QFile file(partPath);
    const qint64 length = file.exists() ? file.size() : 0;
    if (length > expected) {
        // Never read back more than the manifest promised.
        QFile::remove(partPath);
        throw PackDownloadException(PackDownloadError::checksum, {});
    }
    if (!file.open(QIODevice::ReadOnly))
        throw networkFailure(file.errorString());
    const QByteArray bytes = file.read(expected);
    file.close();
    // A short file is left in place, so the next attempt can continue from its end.
    if (bytes.size() < expected)
        throw networkFailure(QStringLiteral("got %1 of %2 bytes").arg(bytes.size()).arg(expected));
    // From here the bytes are in memory and the file has no further use: a match returns them, and
    // a mismatch must not leave damaged data to resume from.
    QFile::remove(partPath);
    const QByteArray actual = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    if (bytes.size() != expected || QString::fromLatin1(actual) != digest)
        throw PackDownloadException(PackDownloadError::checksum, {});
    co_return bytes;
}

// Fetches what is missing after the first have bytes. mayRestart allows a single second attempt
// from zero, which bounds the recursion.
QCoro::Task<void> PackDownloader::transfer(QUrl url, qint64 expected, QString partPath, qint64 have,
                                           std::function<void(qint64)> onBytes, bool mayRestart)
{
    if (!m_http)
        throw networkFailure(QStringLiteral("no HTTP client"));
    if (m_aborted)
        throw networkFailure(QStringLiteral("cancelled"));
    HttpClient::StreamOptions options{m_inactivity, &m_abort};
    // Qt inflates replies it asked to be compressed; the pack's bytes must arrive
    // exactly as stored, or size, digest and resuming all break.
    options.headers.emplaceBack("Accept-Encoding", "identity");
    // 206 is accepted only when a range was asked for. With 400 bytes on disk the request is
    // "bytes=400-", where 400 is the first missing position because offsets count from zero.
    if (have > 0) {
        options.headers.emplaceBack("Range", "bytes=" + QByteArray::number(have) + '-');
        options.accepted.append(206);
    }
    // No answer may bring more than the whole file.
    options.limit = expected;

    // Lives outside the lambda because open hands out a reference to it that is written to during
    // the whole transfer.
    QFile file(partPath);
    auto open = [&](const HttpResponseHead& head) -> QIODevice& {
        QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Truncate;
        if (head.status == 206) {
            // With 400 bytes on disk, a 206 starting at 400 appends and one starting at 0 rewrites
            // the file, as does an answer with another accepted status. A different start, or an
            // unreadable header, cannot be used.
            const qint64 start = contentRangeStart(head.header("Content-Range"));
            if (start == have)
                mode = QIODevice::WriteOnly | QIODevice::Append;
            else if (start != 0)
                throw RangeMismatch{};  // what is on disk cannot be continued
        }
        // onChunk adds to the same variable, so it must drop to zero when the old content is
        // discarded; otherwise progress and the size check would count those bytes twice.
        if (mode.testFlag(QIODevice::Truncate))
            have = 0;
        // Unbuffered: every chunk reaches the file as it arrives, so a cut keeps it.
        if (!file.open(mode | QIODevice::Unbuffered))
            throw StoreError("packs: cannot write " + partPath.toStdString() + ": " + file.errorString().toStdString(),
                             writeFailureCause(file));
        if (have == 0 && onBytes)
            onBytes(0);
        return file;
    };
    // Here received counts this answer only, while the limit in options knows nothing of the bytes
    // already on disk. The sum catches a resumed answer that would overrun the file.
    auto onChunk = [&](qint64 received, qint64) {
        if (have + received > expected)
            throw PackDownloadException(PackDownloadError::checksum, {});
        if (onBytes)
            onBytes(have + received);
    };
    bool restart = false;
    try {
        co_await m_http->download(url, open, onChunk, options);
    } catch (const RangeMismatch&) {
        // Only noted here, because co_await is not allowed inside a catch handler.
        restart = true;
    } catch (const PackDownloadException& e) {
        // Closed before the removal, since some platforms refuse to delete an open file.
        file.close();
        if (e.error() == PackDownloadError::checksum)
            QFile::remove(partPath);
        throw;
    } catch (const HttpError& e) {
        throw PackDownloadException(PackDownloadError::http, QStringLiteral("HTTP ") + QString::number(e.status()));
    } catch (const HttpTooLargeError&) {
        file.close();
        QFile::remove(partPath);
        throw PackDownloadException(PackDownloadError::checksum, {});
    } catch (const TransferAbortedError&) {
        throw networkFailure(QStringLiteral("cancelled"));
    } catch (const StoreError&) {
        // The disk's failure (a full one): what was written stays for the next attempt.
        file.close();
        throw;
    } catch (const std::exception& e) {
        // What the handlers above did not name counts as a network failure and keeps the partial
        // file.
        throw networkFailure(QString::fromStdString(e.what()));
    }
    if (restart) {
        QFile::remove(partPath);
        if (!mayRestart)
            throw networkFailure(QStringLiteral("Content-Range does not continue the partial file"));
        co_await transfer(url, expected, partPath, 0, onBytes, false);
    }
}

}  // namespace velu
