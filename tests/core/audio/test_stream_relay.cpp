// The relay between the player's stream and the recitation host, against a
// real HTTP server on 127.0.0.1: each byte is fetched from the host once, and
// every range the player asks for is answered as the host would.
#include "core/audio/stream_relay.h"
#include "support/http_server.h"
#include "support/run_task.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTest>

using namespace velu;
using namespace velu::test;
using namespace std::chrono_literals;

namespace {

constexpr auto kBound = 20s;

struct Answer {
    int status = 0;
    QByteArray contentRange;
    QByteArray body;
};

}  // namespace

class StreamRelayTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHttpServer> m_host;
    QByteArray m_audio;
    HttpClientPtr m_player;  // stands for the platform player's requests

    // What the relay answers for `range` ("" for none) at `local`.
    Answer ask(const QUrl& local, const QByteArray& range = {})
    {
        Answer answer;
        QBuffer sink(&answer.body);
        HttpClient::StreamOptions options{.stallTimeout = 10s};
        options.accepted = {200, 206};
        options.headers = {{"Accept-Encoding", "identity"}};
        if (!range.isEmpty())
            options.headers.append({"Range", "bytes=" + range});
        runTask(m_player->download(
                    local,
                    [&](const HttpResponseHead& head) -> QIODevice& {
                        answer.status = head.status;
                        answer.contentRange = head.header("Content-Range");
                        sink.open(QIODevice::WriteOnly);
                        return sink;
                    },
                    {}, options),
                kBound);
        return answer;
    }
    int hostRequests() const { return m_host->hits(QStringLiteral("/audio/110.mp3")); }

private Q_SLOTS:
    void init()
    {
        m_audio.resize(200 * 1024);
        QRandomGenerator generator(110);
        for (char& byte : m_audio)
            byte = char(generator.bounded(256));
        m_host = std::make_unique<TestHttpServer>();
        HttpAnswer audio;
        audio.body = m_audio;
        audio.contentType = "audio/mpeg";
        m_host->on(QStringLiteral("/audio/110.mp3"), audio);
        m_player = std::make_shared<HttpClient>();
    }
    void cleanup()
    {
        m_player.reset();
        m_host.reset();
    }

    // Played through, sought back, played again, a range in the middle: the
    // host is asked once, and each answer holds the bytes asked for.
    void bytesAreFetchedOnce()
    {
        StreamRelay relay(std::make_shared<HttpClient>());
        const QUrl local = relay.relay(m_host->url(QStringLiteral("/audio/110.mp3")));
        QCOMPARE(local.host(), QStringLiteral("127.0.0.1"));
        Answer whole = ask(local);
        QCOMPARE(whole.status, 200);
        QCOMPARE(whole.body, m_audio);
        const Answer tail = ask(local, "1000-");
        QCOMPARE(tail.status, 206);
        QCOMPARE(tail.contentRange, QByteArray("bytes 1000-204799/204800"));
        QCOMPARE(tail.body, m_audio.mid(1000));
        QCOMPARE(ask(local).body, m_audio);
        const Answer middle = ask(local, "500-1499");
        QCOMPARE(middle.status, 206);
        QCOMPARE(middle.body, m_audio.mid(500, 1000));
        QCOMPARE(hostRequests(), 1);
        // The same remote again keeps what is held.
        QCOMPARE(relay.relay(m_host->url(QStringLiteral("/audio/110.mp3"))), local);
        QCOMPARE(ask(local, "0-").body, m_audio);
        QCOMPARE(hostRequests(), 1);
    }

    // A seek ahead of what arrived asks the host from there; a later play from
    // the start takes the host's bytes up to that point and the held rest.
    void seekAheadFetchesFromThere()
    {
        StreamRelay relay(std::make_shared<HttpClient>());
        const QUrl local = relay.relay(m_host->url(QStringLiteral("/audio/110.mp3")));
        QCOMPARE(ask(local, "150000-").body, m_audio.mid(150000));
        QCOMPARE(hostRequests(), 1);
        QCOMPARE(m_host->requests().last().header("Range"), QByteArray("bytes=150000-"));
        QCOMPARE(ask(local).body, m_audio);
        QCOMPARE(ask(local, "149000-151000").body, m_audio.mid(149000, 2001));
        QCOMPARE(hostRequests(), 2);
        try {
            ask(local, "204800-");
            QFAIL("a range past the end was answered");
        } catch (const HttpError& e) {
            QCOMPARE(e.status(), 416);
        }
    }

    // A host that fails is a failed answer, asked again at the next request;
    // another remote lets the source before go.
    void failuresAndANewSource()
    {
        StreamRelay relay(std::make_shared<HttpClient>());
        const QUrl missing = relay.relay(m_host->url(QStringLiteral("/audio/111.mp3")));
        QVERIFY_THROWS_EXCEPTION(HttpError, ask(missing));
        QVERIFY_THROWS_EXCEPTION(HttpError, ask(missing));
        QCOMPARE(m_host->hits(QStringLiteral("/audio/111.mp3")), 2);
        const QUrl local = relay.relay(m_host->url(QStringLiteral("/audio/110.mp3")));
        QVERIFY(local != missing);
        QCOMPARE(ask(local).body, m_audio);
        try {
            ask(missing);
            QFAIL("the source before is still served");
        } catch (const HttpError& e) {
            QCOMPARE(e.status(), 404);
        }
        relay.clear();
        QVERIFY_THROWS_EXCEPTION(HttpError, ask(local));
    }
};

QTEST_GUILESS_MAIN(StreamRelayTest)
#include "test_stream_relay.moc"
