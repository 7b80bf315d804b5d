#include "features/translations/data/pack_remote.h"

#include "core/platform/link_opener.h"
#include "core/platform/standard_folders.h"
#include "features/translations/data/network_wait.h"
#include "features/translations/data/pack_download_error.h"
#include "features/translations/data/pack_downloader.h"
#include "features/translations/domain/translation_pack.h"

#include <QDir>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace velu {

namespace {

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

}  // namespace

QUrl packManifestUrl()
{
    return serviceUrl(QStringLiteral("/packs/translations/manifest.json"));
}

bool isAllowedPackUrl(const QUrl& url, const QUrl& manifestUrl)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && manifestUrl.scheme().toLower() == QLatin1String("http")
           && isLoopbackHost(manifestUrl.host()) && isLoopbackHost(url.host());
}

HttpPackRemote::HttpPackRemote(Options options)
    : m_options(std::move(options))
    , m_shared(std::make_shared<Shared>(Shared{std::make_shared<QNetworkAccessManager>(), {}}))
{
}

HttpPackRemote::~HttpPackRemote() = default;

QCoro::Task<QString> HttpPackRemote::manifest()
{
    const std::shared_ptr<Shared> shared = m_shared;
    QNetworkRequest request(m_options.manifestUrl);
    const auto inactivity = m_options.inactivity;
    std::unique_ptr<QNetworkReply> reply(shared->http->get(request));
    while (!replyHeadersKnown(reply.get())) {
        const bool news = co_await waitForReplyActivity(reply.get(), inactivity);
        if (!news) {
            reply->abort();
            throw PackDownloadException(PackDownloadError::network, QStringLiteral("manifest: no answer"));
        }
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw PackDownloadException(PackDownloadError::network, reply->errorString());
    if (status.toInt() != 200) {
        co_await discardReplyBody(reply.get(), inactivity);
        throw ManifestHttpError("manifest: HTTP " + std::to_string(status.toInt()));
    }
    QByteArray body;
    while (true) {
        if (reply->bytesAvailable() > 0) {
            body += reply->readAll();
            if (body.size() > kManifestLimit) {
                reply->abort();
                throw PackDownloadException(PackDownloadError::network, QStringLiteral("manifest: too large"));
            }
            continue;
        }
        if (reply->isFinished())
            break;
        const bool news = co_await waitForReplyActivity(reply.get(), inactivity);
        if (!news) {
            reply->abort();
            throw PackDownloadException(PackDownloadError::network, QStringLiteral("manifest: no data"));
        }
    }
    if (reply->error() != QNetworkReply::NoError)
        throw PackDownloadException(PackDownloadError::network, reply->errorString());
    co_return decodeUtf8Strict(body, "manifest");
}

QCoro::Task<QByteArray> HttpPackRemote::pack(PackInfo info, std::function<void(double)> onProgress)
{
    const std::shared_ptr<Shared> shared = m_shared;
    const QUrl url = info.url(m_options.manifestUrl);
    if (!isAllowedPackUrl(url, m_options.manifestUrl))
        throw PackDownloadException(PackDownloadError::network,
                                    QStringLiteral("refused address ") + url.toString(QUrl::RemoveUserInfo));
    if (info.bytes > kPackFileLimit)
        throw PackDownloadException(PackDownloadError::checksum, QStringLiteral("larger than any pack"));
    const QString folder = m_options.packsFolder.isEmpty()
                               ? QDir(standardFolders().cache).filePath(QStringLiteral("packs"))
                               : m_options.packsFolder;
    if (!QDir().mkpath(folder))
        throw PackDownloadException(PackDownloadError::network, QStringLiteral("cannot create ") + folder);
    auto downloader = std::make_shared<PackDownloader>(folder, shared->http, m_options.inactivity);
    shared->running.insert(downloader.get());
    const qint64 total = info.bytes;
    auto onBytes = [onProgress, total](qint64 have) {
        if (onProgress)
            onProgress(double(have) / double(total));
    };
    std::exception_ptr failure;
    QByteArray bytes;
    try {
        bytes = co_await downloader->download(url, info.bytes, info.fileStem(), onBytes, info.sha256);
    } catch (...) {
        failure = std::current_exception();
    }
    shared->running.remove(downloader.get());
    if (failure)
        std::rethrow_exception(failure);
    co_return bytes;
}

void HttpPackRemote::abortTransfers()
{
    for (PackDownloader* downloader : std::as_const(m_shared->running))
        downloader->abort();
}

}  // namespace velu
