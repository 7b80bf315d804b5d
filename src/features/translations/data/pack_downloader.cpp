#include "features/translations/data/pack_downloader.h"

#include "features/translations/data/network_wait.h"
#include "features/translations/data/pack_download_error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

#include <memory>

namespace velu {

namespace {

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const
    {
        if (reply)
            reply->deleteLater();
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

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

}  // namespace

PackDownloader::PackDownloader(QString folder, std::shared_ptr<QNetworkAccessManager> http,
                               std::chrono::milliseconds inactivity)
    : m_folder(std::move(folder)), m_http(std::move(http)), m_inactivity(inactivity)
{
}

void PackDownloader::abort()
{
    m_aborted = true;
    if (m_reply)
        m_reply->abort();
}

QCoro::Task<QByteArray> PackDownloader::download(QUrl url, qint64 expected, QString name,
                                                 std::function<void(qint64)> onBytes, QString digest)
{
    const QString partPath = QDir(m_folder).filePath(name + QStringLiteral(".part"));
    const QFileInfo existing(partPath);
    qint64 have = existing.exists() ? existing.size() : 0;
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
    if (bytes.size() < expected)
        throw networkFailure(QStringLiteral("got %1 of %2 bytes").arg(bytes.size()).arg(expected));
    QFile::remove(partPath);
    const QByteArray actual = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    if (bytes.size() != expected || QString::fromLatin1(actual) != digest)
        throw PackDownloadException(PackDownloadError::checksum, {});
    co_return bytes;
}

QCoro::Task<void> PackDownloader::transfer(QUrl url, qint64 expected, QString partPath, qint64 have,
                                           std::function<void(qint64)> onBytes, bool mayRestart)
{
    if (!m_http)
        throw networkFailure(QStringLiteral("no HTTP client"));
    if (m_aborted)
        throw networkFailure(QStringLiteral("cancelled"));
    QNetworkRequest request(url);
    // Qt inflates replies it asked to be compressed; the pack's bytes must arrive
    // exactly as stored, or size, digest and resuming all break.
    request.setRawHeader("Accept-Encoding", "identity");
    if (have > 0)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(have) + '-');
    ReplyPtr reply(m_http->get(request));
    m_reply = reply.get();
    // Bytes wait in the client only until the next chunk is written out.
    reply->setReadBufferSize(256 * 1024);

    while (!replyHeadersKnown(reply.get())) {
        const bool news = co_await waitForReplyActivity(reply.get(), m_inactivity);
        if (!news) {
            reply->abort();
            throw networkFailure(QStringLiteral("no answer within %1 s").arg(m_inactivity.count() / 1000.0));
        }
    }
    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusValue.isValid())
        throw networkFailure(reply->errorString());
    const int status = statusValue.toInt();

    QIODevice::OpenMode mode;
    if (status == 206 && have > 0) {
        const qint64 start = contentRangeStart(reply->rawHeader("Content-Range"));
        if (start == have) {
            mode = QIODevice::WriteOnly | QIODevice::Append;
        } else if (start == 0) {
            mode = QIODevice::WriteOnly | QIODevice::Truncate;
            have = 0;
        } else {
            // Some other part of the file: what is on disk cannot be continued.
            reply->abort();
            QFile::remove(partPath);
            if (!mayRestart)
                throw networkFailure(QStringLiteral("Content-Range does not continue the partial file"));
            co_await transfer(url, expected, partPath, 0, onBytes, false);
            co_return;
        }
    } else if (status == 200) {
        mode = QIODevice::WriteOnly | QIODevice::Truncate;
        have = 0;
    } else {
        co_await discardReplyBody(reply.get(), m_inactivity);
        throw PackDownloadException(PackDownloadError::http, QStringLiteral("HTTP ") + QString::number(status));
    }

    QFile file(partPath);
    // Unbuffered: every chunk reaches the file as it arrives, so a cut keeps it.
    if (!file.open(mode | QIODevice::Unbuffered)) {
        reply->abort();
        throw networkFailure(file.errorString());
    }
    if (have == 0 && onBytes)
        onBytes(0);
    while (true) {
        const qint64 available = reply->bytesAvailable();
        if (available > 0) {
            // One byte beyond what is expected is enough to know the file is too long.
            const QByteArray chunk = reply->read(std::min(available, expected - have + 1));
            if (have + chunk.size() > expected) {
                reply->abort();
                file.close();
                QFile::remove(partPath);
                throw PackDownloadException(PackDownloadError::checksum, {});
            }
            if (file.write(chunk) != chunk.size()) {
                reply->abort();
                const QString why = file.errorString();
                file.close();
                throw networkFailure(why);
            }
            have += chunk.size();
            if (onBytes)
                onBytes(have);
            continue;
        }
        if (reply->isFinished())
            break;
        const bool news = co_await waitForReplyActivity(reply.get(), m_inactivity);
        if (!news) {
            reply->abort();
            file.close();
            throw networkFailure(QStringLiteral("no data for %1 s").arg(m_inactivity.count() / 1000.0));
        }
    }
    file.close();
    if (reply->error() != QNetworkReply::NoError)
        throw networkFailure(reply->errorString());
}

}  // namespace velu
