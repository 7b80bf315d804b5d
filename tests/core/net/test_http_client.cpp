#include "core/net/http_client.h"
#include "support/http_server.h"
#include "support/run_task.h"
#include "support/small_disk.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

using namespace velu;
using namespace std::chrono_literals;
using velu::test::errorAs;
using velu::test::failureOf;
using velu::test::HttpAnswer;
using velu::test::runTask;
using velu::test::TestHttpServer;

namespace {
const QByteArray kBody = "0123456789abcdefghijklmnopqrstuvwxyz";

// A download into memory, with the head it was opened with.
struct Received {
    QBuffer sink;
    HttpResponseHead head;
    int opened = 0;
    QList<qint64> chunks;

    QCoro::Task<void> from(HttpClient& http, QUrl url, HttpClient::StreamOptions options)
    {
        return http.download(
            std::move(url),
            [this](const HttpResponseHead& h) -> QIODevice& {
                head = h;
                ++opened;
                sink.open(QIODevice::WriteOnly);
                return sink;
            },
            [this](qint64 received, qint64) { chunks.append(received); }, std::move(options));
    }
};
}  // namespace

class HttpClientTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHttpServer> m_server;
    HttpClient m_http;

    // A new server with `answer` at "/f" (the body by default), and its address.
    QUrl serve(std::function<void(HttpAnswer&)> change = {})
    {
        HttpAnswer answer;
        answer.body = kBody;
        if (change)
            change(answer);
        m_server = std::make_unique<TestHttpServer>();
        m_server->on("/f", answer);
        return m_server->url("/f");
    }

private Q_SLOTS:
    // The caller's headers go out; an accepted 206 is streamed, its head handed over.
    void resumesWithRange()
    {
        const QUrl url = serve();
        Received got;
        HttpClient::StreamOptions options{5s};
        options.headers = {{"Range", "bytes=10-"}, {"Accept-Encoding", "identity"}};
        options.accepted = {200, 206};
        runTask(got.from(m_http, url, options));
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(m_server->requests().first().header("Range"), QByteArray("bytes=10-"));
        QCOMPARE(m_server->requests().first().header("accept-encoding"), QByteArray("identity"));
        QCOMPARE(got.opened, 1);
        QCOMPARE(got.head.status, 206);
        QCOMPARE(got.head.header("content-range"), "bytes 10-35/" + QByteArray::number(kBody.size()));
        QCOMPARE(got.head.declaredLength, kBody.size() - 10);
        QCOMPARE(got.sink.data(), kBody.mid(10));
        QCOMPARE(got.chunks.last(), kBody.size() - 10);
    }

    // A status outside the accepted ones fails with it, and the sink is never opened.
    void refusesOtherStatuses_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("range");
        QTest::newRow("206 not accepted") << 206 << QByteArray("bytes=10-");
        QTest::newRow("404") << 404 << QByteArray();
        QTest::newRow("416") << 416 << QByteArray("bytes=100-");
    }
    void refusesOtherStatuses()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, range);
        const QUrl url = serve();
        Received got;
        HttpClient::StreamOptions options{5s};
        if (!range.isEmpty())
            options.headers = {{"Range", range}};
        const QUrl asked = status == 404 ? m_server->url("/none") : url;
        const auto error = errorAs<HttpError>(failureOf(got.from(m_http, asked, options)));
        QVERIFY(error);
        QCOMPARE(error->status(), status);
        QCOMPARE(got.opened, 0);
    }

    // The bound holds by the declared length and by the bytes received; a body at the bound passes.
    void boundsTheBody_data()
    {
        QTest::addColumn<bool>("declared");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("passes");
        QTest::newRow("declared, over") << true << qint64(kBody.size() - 1) << false;
        QTest::newRow("undeclared, over") << false << qint64(kBody.size() - 1) << false;
        QTest::newRow("declared, at the bound") << true << qint64(kBody.size()) << true;
        QTest::newRow("undeclared, at the bound") << false << qint64(kBody.size()) << true;
    }
    void boundsTheBody()
    {
        QFETCH(bool, declared);
        QFETCH(qint64, limit);
        QFETCH(bool, passes);
        const QUrl url = serve(
            [declared](HttpAnswer& a) { a.length = declared ? HttpAnswer::Length::body : HttpAnswer::Length::none; });
        Received got;
        HttpClient::StreamOptions options{5s};
        options.limit = limit;
        const auto error = failureOf(got.from(m_http, url, options));
        if (passes) {
            QVERIFY(!error);
            QCOMPARE(got.sink.data(), kBody);
        } else {
            QVERIFY(errorAs<HttpTooLargeError>(error));
            QVERIFY(got.sink.data().size() <= limit);
        }
    }

    // What the sink's opener throws ends the transfer and comes out as it was.
    void openerErrorComesOut()
    {
        const QUrl url = serve();
        QString what;
        const auto error = failureOf(m_http.download(
            url, [](const HttpResponseHead&) -> QIODevice& { throw std::logic_error("refused here"); }, {}, {5s}));
        QVERIFY(errorAs<std::logic_error>(error, &what));
        QCOMPARE(what, QStringLiteral("refused here"));
    }

    // A file on a disk that fills up mid-body: what fitted is written and the
    // transfer fails as a full disk, not as the network.
    void fullDiskFailsAsNoSpace()
    {
        test::SmallDisk disk(64);
        if (!disk.isMounted())
            QSKIP("no small file system can be mounted here");
        QVERIFY(disk.fill(4096));
        const QByteArray body(64 * 1024, 'b');
        const QUrl url = serve([&body](HttpAnswer& a) { a.body = body; });
        QFile file(disk.filePath(QStringLiteral("body")));
        const auto error = failureOf(m_http.download(url,
                                                     [&file](const HttpResponseHead&) -> QIODevice& {
                                                         file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
                                                         return file;
                                                     },
                                                     {}, {5s}));
        const auto stored = errorAs<StoreError>(error);
        QVERIFY(stored);
        QCOMPARE(stored->cause(), StoreError::Cause::noSpace);
        QVERIFY(!errorAs<HttpTransferError>(error));
        file.close();
        QVERIFY(file.size() > 0);
        QVERIFY(file.size() < body.size());
    }

    // A cut keeps what arrived in the sink and fails as a transfer error.
    void cutKeepsWhatArrived()
    {
        const QUrl url = serve([](HttpAnswer& a) { a.closeAfter = 12; });
        Received got;
        QVERIFY(errorAs<HttpTransferError>(failureOf(got.from(m_http, url, {5s}))));
        QCOMPARE(got.sink.data(), kBody.left(12));
    }
};

QTEST_GUILESS_MAIN(HttpClientTest)
#include "test_http_client.moc"
