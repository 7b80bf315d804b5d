/*
 * Fetches reciters and chapter timelines from the recitation service and puts the disk cache in
 * front of the chapters. Both requests go through one helper that bounds, decodes and parses the
 * answer before a domain parser turns it into values. A chapter's audio address is checked as well
 * before it is handed out. The caching remote asks the network only when the cache has no live
 * entry.
 */
#include "features/audio/data/recitation_remote.h"

#include "core/platform/link_opener.h"
#include "features/audio/domain/chapter_audio_json.h"

#include <QStringDecoder>

namespace velu {

using nlohmann::json;

QUrl recitationProxy()
{
    const QString configured = qEnvironmentVariable("VELU_RECITATION_PROXY");
    if (!configured.isEmpty())
        return QUrl(configured);
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(siteHost());
    url.setPath(QStringLiteral("/api/qf.php"));
    return url;
}

HttpRecitationRemote::HttpRecitationRemote(HttpClientPtr http, QUrl base, std::chrono::milliseconds timeout)
    : m_http(std::move(http)), m_base(std::move(base)), m_timeout(timeout)
{
}

namespace {

// The decoded answer to `query` on `base`: status 200, at most kAnswerLimit
// bytes, strict UTF-8, JSON, an object.
QCoro::Task<json> getAnswer(HttpClientPtr http, QUrl base, std::chrono::milliseconds timeout, QUrlQuery query)
{
    QUrl url = std::move(base);
    // Replaces any query that the base address already carries, so parameters configured there are
    // not sent.
    url.setQuery(query);
    QByteArray body;
    try {
        // Only the size failure is translated into a format error; timeouts and other transport
        // failures reach the caller as they are.
        body = co_await http->get(url, timeout, HttpRecitationRemote::kAnswerLimit);
    } catch (const HttpTooLargeError& e) {
        throw RecitationFormatError(std::string("audio: ") + e.what());
    }
    // decode() is lazy: only converting its result runs the decoder and sets its error.
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = strict.decode(body);
    if (strict.hasError())
        throw RecitationFormatError("audio: the answer is not UTF-8");
    json answer;
    try {
        answer = json::parse(body.constData(), body.constData() + body.size());
    } catch (const json::exception& e) {
        throw RecitationFormatError(std::string("audio: the answer is not JSON: ") + e.what());
    }
    if (!answer.is_object())
        throw std::invalid_argument("audio: the answer is not a JSON object");
    co_return answer;
}

}  // namespace

QCoro::Task<QList<Reciter>> HttpRecitationRemote::reciters()
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("r"), QStringLiteral("reciters"));
    const json answer = co_await getAnswer(m_http, m_base, m_timeout, query);
    co_return parseReciters(answer);
}

QCoro::Task<ChapterAudio> HttpRecitationRemote::chapter(int reciter, int surah)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("r"), QStringLiteral("chapter"));
    query.addQueryItem(QStringLiteral("reciter"), QString::number(reciter));
    query.addQueryItem(QStringLiteral("chapter"), QString::number(surah));
    const json answer = co_await getAnswer(m_http, m_base, m_timeout, query);
    ChapterAudio audio = parseChapterAudio(answer, surah);
    const QUrl address(audio.audioUrl);
    // Any host will do over https, but an address without a host is refused.
    const bool secure = address.scheme() == QLatin1String("https") && !address.host().isEmpty();
    // Scheme, host and port must all match: with a base on port 8080, audio on port 9090 fails
    // unless it is https. A port left out reads as -1, so it does not equal the same port written
    // out.
    const bool onBase = address.scheme() == m_base.scheme() && address.host() == m_base.host()
                        && address.port() == m_base.port() && !address.host().isEmpty();
    if (!secure && !onBase)
        throw RecitationFormatError("audio: unexpected audio_url " + audio.audioUrl.toStdString());
    co_return audio;
}

CachingRecitationRemote::CachingRecitationRemote(std::shared_ptr<RecitationRemote> http,
                                                 std::shared_ptr<AudioCache> cache)
    : m_http(std::move(http)), m_cache(std::move(cache))
{
}

// Passed straight on, as the cache holds chapters only; the list therefore needs the network.
QCoro::Task<QList<Reciter>> CachingRecitationRemote::reciters()
{
    co_return co_await m_http->reciters();
}

QCoro::Task<ChapterAudio> CachingRecitationRemote::chapter(int reciter, int surah)
{
    // A hit carries a local file address and skips the address check of the HTTP remote, which
    // applies to answers from the service only.
    if (auto cached = co_await m_cache->get(reciter, surah))
        co_return std::move(*cached);
    co_return co_await m_http->chapter(reciter, surah);
}

}  // namespace velu
