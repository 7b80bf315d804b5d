/*
 * Fetches the manifest into memory and pack files through a resumable downloader, after checking
 * each pack's address and announced size. Requests hold their own reference to the shared client
 * and the set of running downloads, so they can finish after the remote is gone. That set is how
 * abortTransfers() reaches downloads that pack() has started; manifest requests are not in it.
 */
#include "features/translations/data/pack_remote.h"

#include "core/platform/link_opener.h"
#include "core/platform/standard_folders.h"
#include "core/platform/write_failure.h"
#include "features/translations/data/pack_download_error.h"
#include "features/translations/data/pack_downloader.h"
#include "features/translations/domain/translation_pack.h"

#include <QBuffer>
#include <QDir>
#include <QHostAddress>

#include <cerrno>

namespace velu {

namespace {

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // A host name that is not a literal address gives a null QHostAddress. No lookup is made, so a
    // name other than localhost does not count as loopback, whatever it resolves to.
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
    // Plain http needs all conditions together: an https manifest cannot lead to an http pack,
    // even on loopback.
    return scheme == QLatin1String("http") && manifestUrl.scheme().toLower() == QLatin1String("http")
           && isLoopbackHost(manifestUrl.host()) && isLoopbackHost(url.host());
}

HttpPackRemote::HttpPackRemote(Options options, HttpClientPtr http)
    : m_options(std::move(options))
    , m_shared(std::make_shared<Shared>(Shared{http ? std::move(http) : std::make_shared<HttpClient>(), {}}))
{
}

HttpPackRemote::~HttpPackRemote() = default;

QCoro::Task<QString> HttpPackRemote::manifest()
{
    const std::shared_ptr<Shared> shared = m_shared;
    QBuffer body;
    auto open = [&body](const HttpResponseHead&) -> QIODevice& {
        body.open(QIODevice::WriteOnly);
        return body;
    };
    HttpClient::StreamOptions options{m_options.inactivity};
    // Caps what is collected in memory, as the body has no file behind it.
    options.limit = kManifestLimit;
    try {
        co_await shared->http->download(m_options.manifestUrl, open, {}, options);
    } catch (const HttpError& e) {
        // A refused status keeps its own type, apart from the network failures below; the specific
        // handler has to stand before the general one.
        throw ManifestHttpError("manifest: HTTP " + std::to_string(e.status()));
    } catch (const std::exception& e) {
        throw PackDownloadException(PackDownloadError::network,
                                    QStringLiteral("manifest: ") + QString::fromUtf8(e.what()));
    }
    // Outside the try block, so text that is not valid UTF-8 fails with the decoder's own error
    // and not as a network failure.
    co_return decodeUtf8Strict(body.data(), "manifest");
}

QCoro::Task<QByteArray> HttpPackRemote::pack(PackInfo info, std::function<void(double)> onProgress)
{
    // After the await below only this local copy is used, not the members, because the remote may
    // have been destroyed by then.
    const std::shared_ptr<Shared> shared = m_shared;
    const QUrl url = info.url(m_options.manifestUrl);
    if (!isAllowedPackUrl(url, m_options.manifestUrl))
        throw PackDownloadException(PackDownloadError::network,
                                    QStringLiteral("refused address ") + url.toString(QUrl::RemoveUserInfo));
    // Checked before the folder is created or a request is made.
    if (info.bytes > kPackFileLimit)
        throw PackDownloadException(PackDownloadError::checksum, QStringLiteral("larger than any pack"));
    const QString folder = m_options.packsFolder.isEmpty()
                               ? QDir(standardFolders().cache).filePath(QStringLiteral("packs"))
                               : m_options.packsFolder;
    if (!QDir().mkpath(folder))
        throw StoreError("packs: cannot create " + folder.toStdString(), writeFailureCauseOf(errno));
    auto downloader = std::make_shared<PackDownloader>(folder, shared->http, m_options.inactivity);
    // The set holds raw pointers. The local shared_ptr keeps the downloader alive until its entry
    // is removed.
    shared->running.insert(downloader.get());
    const qint64 total = info.bytes;
    // With 500000 bytes announced and 125000 on disk this reports 0.25. Resumed bytes count, so
    // the first report may be above zero.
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
    // Runs after success and failure alike, which is why the exception is held back until the
    // entry is gone. An entry left behind would dangle and be reached by the next
    // abortTransfers().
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
