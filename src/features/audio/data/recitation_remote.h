#pragma once

#include "core/net/http_client.h"
#include "core/state/state.h"
#include "features/audio/data/audio_cache.h"
#include "features/audio/domain/chapter_audio.h"

#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <memory>

namespace velu {

// The recitation service's one endpoint: https://<the maker's host>/api/qf.php.
// VELU_RECITATION_PROXY replaces the whole address (tests, staging).
QUrl recitationProxy();

// The source of reciters and chapters.
class RecitationRemote {
public:
    virtual ~RecitationRemote() = default;
    virtual QCoro::Task<QList<Reciter>> reciters() = 0;
    virtual QCoro::Task<ChapterAudio> chapter(int reciter, int surah) = 0;
};

// The service over HTTP: each request a GET of the base address with its query
// replaced, bounded as a whole by `timeout`.
class HttpRecitationRemote : public RecitationRemote {
public:
    static constexpr std::chrono::seconds kTimeout{20};
    // A reciter list or a chapter's timeline is a few tens of kB: a longer
    // answer fails as malformed before it is held, decoded or parsed.
    static constexpr qint64 kAnswerLimit = 1024 * 1024;

    HttpRecitationRemote(HttpClientPtr http, QUrl base = recitationProxy(),
                         std::chrono::milliseconds timeout = kTimeout);

    QCoro::Task<QList<Reciter>> reciters() override;
    // Besides the answer's own checks, the audio address must be https (or on
    // the configured base's own origin, for a test server): anything else,
    // such as a "file:" address, would pass for a cached chapter.
    QCoro::Task<ChapterAudio> chapter(int reciter, int surah) override;

private:
    HttpClientPtr m_http;
    QUrl m_base;
    std::chrono::milliseconds m_timeout;
};

// Asks the audio cache first; what it fetches is not saved.
class CachingRecitationRemote : public RecitationRemote {
public:
    CachingRecitationRemote(std::shared_ptr<RecitationRemote> http, std::shared_ptr<AudioCache> cache);
    QCoro::Task<QList<Reciter>> reciters() override;
    QCoro::Task<ChapterAudio> chapter(int reciter, int surah) override;

private:
    std::shared_ptr<RecitationRemote> m_http;
    std::shared_ptr<AudioCache> m_cache;
};

using RecitationRemotePtr = std::shared_ptr<RecitationRemote>;

// Every caller gets the caching remote over the service and the scope's cache.
inline const Provider<RecitationRemotePtr> recitationRemoteProvider{
    "recitationRemoteProvider", [](Ref& ref) -> RecitationRemotePtr {
        auto http = std::make_shared<HttpRecitationRemote>(ref.watch(httpClientProvider));
        return std::make_shared<CachingRecitationRemote>(http, ref.watch(audioCacheProvider));
    }};

// The reciter list, loaded once for the scope; a failure stays until a screen
// invalidates the provider.
inline const FutureProvider<QList<Reciter>> recitersProvider{"recitersProvider",
                                                             [](Ref& ref) -> QCoro::Task<QList<Reciter>> {
                                                                 const RecitationRemotePtr remote =
                                                                     ref.watch(recitationRemoteProvider);
                                                                 co_return co_await remote->reciters();
                                                             },
                                                             ProviderOptions{KeepAlive, neverRetry}};

}  // namespace velu
