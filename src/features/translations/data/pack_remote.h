#pragma once

#include "core/net/http_client.h"
#include "core/state/errors.h"
#include "core/state/state.h"
#include "features/translations/domain/pack_manifest.h"

#include <QByteArray>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

namespace velu {

class PackDownloader;

// "/packs/translations/manifest.json" on the maker's web service.
QUrl packManifestUrl();

// Whether a pack may be fetched from `url`: https, or plain http only between
// loopback addresses (a local test or staging server named by the manifest's own address).
bool isAllowedPackUrl(const QUrl& url, const QUrl& manifestUrl);

// A manifest request answered with another status than 200.
class ManifestHttpError : public Error {
public:
    using Error::Error;
};

// Where the manifest and the pack files come from.
class PackRemote {
public:
    virtual ~PackRemote() = default;
    // The manifest as text (strict UTF-8).
    virtual QCoro::Task<QString> manifest() = 0;
    // The verified, still compressed bytes of the pack file; `onProgress` gets
    // the fraction received (bytes on disk / info.bytes).
    virtual QCoro::Task<QByteArray> pack(PackInfo info, std::function<void(double)> onProgress) = 0;
    // Ends every running transfer (they fail as network failures).
    virtual void abortTransfers() {}
};

// The remote over HTTP. Its client and the list of running downloads are
// shared with the requests in flight, so destroying the remote mid-transfer
// leaves them to end on their own. UI thread only.
class HttpPackRemote : public PackRemote {
public:
    struct Options {
        QUrl manifestUrl;
        QString packsFolder;  // empty: "packs" in the cache folder
        std::chrono::milliseconds inactivity{30'000};
    };
    // Without a client, the remote makes its own.
    explicit HttpPackRemote(Options options, HttpClientPtr http = {});
    ~HttpPackRemote() override;

    QCoro::Task<QString> manifest() override;
    QCoro::Task<QByteArray> pack(PackInfo info, std::function<void(double)> onProgress) override;
    void abortTransfers() override;

    const Options& options() const { return m_options; }

private:
    struct Shared {
        HttpClientPtr http;
        QSet<PackDownloader*> running;
    };
    Options m_options;
    std::shared_ptr<Shared> m_shared;
};

// The largest manifest read; a bigger answer fails as a network failure.
inline constexpr qint64 kManifestLimit = 8 * 1024 * 1024;
// The largest pack file fetched (a pack is about half a MB): the file is read
// into memory whole, so a manifest entry announcing more fails as damaged
// before any byte is fetched.
inline constexpr qint64 kPackFileLimit = 32 * 1024 * 1024;

inline const Provider<std::shared_ptr<PackRemote>> packRemoteProvider{
    "packRemoteProvider", [](Ref& ref) -> std::shared_ptr<PackRemote> {
        return std::make_shared<HttpPackRemote>(
            HttpPackRemote::Options{packManifestUrl(), {}, std::chrono::milliseconds(30'000)},
            ref.watch(httpClientProvider));
    }};

}  // namespace velu
