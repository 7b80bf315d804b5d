/*
 * Drives the pack remote, and in one test the downloader beneath it, against a local HTTP server
 * with failures of the server, the disk and the network. fetch() requests the pack described by
 * m_info, and the bytes gather in packs/en.t-1.part, whose length tells a test what an attempt
 * left behind. Resume tests run fetch() twice in one folder: the first attempt leaves a partial
 * file and the second asks for the bytes after it. Since m_info carries the real size and digest
 * of the served pack, a server mode that alters the bytes ends as a checksum error.
 */
#include "features/translations/data/pack_download_error.h"
#include "features/translations/data/pack_downloader.h"
#include "features/translations/data/pack_remote.h"
#include "features/translations/domain/translation_pack.h"
#include "support/pack_server.h"
#include "support/run_task.h"
#include "support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace velu;
using velu::test::errorAs;
using velu::test::failureOf;
using velu::test::PackServer;
using velu::test::runTask;

Q_DECLARE_METATYPE(velu::test::PackServer::Mode)
Q_DECLARE_METATYPE(velu::PackDownloadError)

namespace {
// Where m_info.path, a bare file name, lands once resolved against the manifest's address. The two
// have to change together.
const QByteArray kPackPath = "/packs/translations/en.t-1.json.gz";
}  // namespace

// Works without a provider scope, so what a test sees comes from the transfer alone. init() makes
// a server and a remote for each test, and a test that needs another time limit replaces the
// remote.
class PackDownloadTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PackServer> m_server;
    test::PackFixture m_pack;
    std::unique_ptr<HttpPackRemote> m_remote;
    PackInfo m_info;
    QList<double> m_progress;

    // The name is the pack's key and version, so it has to follow m_info.
    QString partPath() const { return m_dir->filePath(QStringLiteral("packs/en.t-1.part")); }
    // Gives -1 for a missing file, which keeps it apart from an empty partial file of length 0.
    qint64 partLength() const { return QFileInfo(partPath()).exists() ? QFileInfo(partPath()).size() : -1; }

    // Progress is appended and not cleared, so a test that fetches twice and looks at the second
    // run's reports must clear m_progress in between. The callback holds this, so a task must end
    // before the fixture goes.
    QCoro::Task<QByteArray> fetch()
    {
        return m_remote->pack(m_info, [this](double f) { m_progress.append(f); });
    }

    void writePart(const QByteArray& bytes)
    {
        // A test may plant its partial file before the remote has written anything, so the folder
        // may not exist yet.
        QDir().mkpath(m_dir->filePath(QStringLiteral("packs")));
        QFile file(partPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file closes when the function returns, so all bytes are on disk before a fetch
        // measures it.
        file.write(bytes);
    }

    // Counts exact matches of the header, for instance "bytes=60000-", so a request for another
    // offset or without Range is left out.
    qsizetype requestsAsking(const QByteArray& range) const
    {
        const auto requests = m_server->requestsFor(kPackPath);
        return std::count_if(requests.cbegin(), requests.cend(),
                             [&range](const test::HttpRequest& r) { return r.header("Range") == range; });
    }

    // The default limit of 30 seconds is far above what a normal test takes. Tests about silence
    // call this again with a short one.
    void makeRemote(std::chrono::milliseconds inactivity = std::chrono::milliseconds(30'000))
    {
        m_remote = std::make_unique<HttpPackRemote>(
            HttpPackRemote::Options{m_server->manifestUrl(), m_dir->filePath(QStringLiteral("packs")), inactivity});
    }

    // Gives nullopt for an exception of another type, so a comparison with an expected kind fails
    // cleanly and a test can also state that an error is not a download error.
    static std::optional<PackDownloadError> kindOf(const std::exception_ptr& error)
    {
        const auto e = errorAs<PackDownloadException>(error);
        return e ? std::optional(e->error()) : std::nullopt;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Large enough for many chunks, small enough to stay quick.
        m_pack = test::makePack(QStringLiteral("en.t"), QStringLiteral("1"), 60);
        // Other tests plant partial files of 50,000 and 100,000 bytes, which are partial only if
        // the pack is longer. In chunks of 16 KiB the pack also arrives in at least ten pieces.
        QVERIFY(m_pack.gzipped.size() > 150'000);
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_server = std::make_unique<PackServer>();
        m_server->setFile(kPackPath, m_pack.gzipped);
        m_server->setChunkSize(16 * 1024);
        // The fields are set by position, so their order must follow the struct. Size and digest
        // come from the real pack, so an untouched transfer passes verification.
        m_info = PackInfo{QStringLiteral("en.t"),
                          QStringLiteral("en"),
                          QStringLiteral("ltr"),
                          QStringLiteral("T"),
                          QStringLiteral("D"),
                          QStringLiteral("1"),
                          1,
                          m_pack.sha256,
                          m_pack.gzipped.size(),
                          QStringLiteral("en.t-1.json.gz")};
        m_progress.clear();
        makeRemote();
    }

    void cleanup()
    {
        // The remote goes first, while the server it may still be connected to exists.
        m_remote.reset();
        m_server.reset();
    }

    // A whole download: identity encoding asked, progress rising to 1, partial file gone.
    void downloadsWithProgress()
    {
        m_server->setPace(2);
        const QByteArray bytes = runTask(fetch());
        QCOMPARE(bytes, m_pack.gzipped);
        QCOMPARE(partLength(), -1);
        const auto requests = m_server->requestsFor(kPackPath);
        QCOMPARE(requests.size(), 1);
        // The pack is itself a gzip file and is checked as stored. A transfer encoding that the
        // client undid would change the bytes that size and digest describe.
        QCOMPARE(requests.first().header("Accept-Encoding"), QByteArray("identity"));
        QVERIFY(requests.first().header("Range").isEmpty());
        QVERIFY(m_progress.size() > 3);
        QCOMPARE(m_progress.last(), 1.0);
        QVERIFY(std::is_sorted(m_progress.begin(), m_progress.end()));
        QCOMPARE(decodePackFile(bytes).rows.size(), 6236);
    }

    // A cut at 40 % keeps the partial file; the next attempt asks for the rest
    // and its first report is already above 0.4.
    void resumesAfterCut()
    {
        m_server->setMode(PackServer::Mode::cutAt40);
        const auto error = failureOf(fetch());
        QCOMPARE(kindOf(error), PackDownloadError::network);
        const qint64 kept = partLength();
        QVERIFY(kept > 0);
        // An upper bound, because not all that was sent need have reached the file. For a pack of
        // 200,000 bytes it is 80,000.
        QVERIFY(kept <= m_pack.gzipped.size() * 4 / 10);

        m_server->setMode(PackServer::Mode::normal);
        m_server->clearRequests();
        m_progress.clear();
        QCOMPARE(runTask(fetch()), m_pack.gzipped);
        // The network stack may resend the cut request on its own after it failed; that
        // copy (no Range) can land after the clear and is no part of the resume, which a
        // restart from 0 would show in its first report.
        QCOMPARE(requestsAsking("bytes=" + QByteArray::number(kept) + '-'), 1);
        // Progress counts the bytes already on disk: 80,000 kept of 200,000 put the first report
        // at 0.4 or more. The bound sits slightly lower because a cut may keep a little less than
        // 40 %.
        QVERIFY(m_progress.first() > 0.39);
        QCOMPARE(partLength(), -1);
    }

    // The disk filling up mid-download fails as a full disk, not as the
    // network; what fitted stays, and once space is freed the next attempt
    // asks for the rest.
    void fullDiskKeepsWhatFittedAndResumes()
    {
        // Mounted on the very folder the remote writes to, so the partial file is what runs out of
        // space.
        test::SmallDisk disk(1024, m_dir->filePath(QStringLiteral("packs")));
        if (!disk.isMounted())
            QSKIP("no small file system can be mounted here");
        QVERIFY(disk.fill(m_pack.gzipped.size() / 2));
        const auto error = failureOf(fetch());
        const auto stored = errorAs<StoreError>(error);
        QVERIFY2(stored, qPrintable(describeError(error)));
        QCOMPARE(stored->cause(), StoreError::Cause::noSpace);
        // The storage error must not arrive as a PackDownloadException, or callers could not tell
        // a full disk from a broken connection.
        QVERIFY(!kindOf(error));
        const qint64 kept = partLength();
        QVERIFY(kept > 0);
        QVERIFY(kept < m_pack.gzipped.size());

        disk.freeSpace();
        m_server->clearRequests();
        QCOMPARE(runTask(fetch()), m_pack.gzipped);
        QCOMPARE(requestsAsking("bytes=" + QByteArray::number(kept) + '-'), 1);
        QCOMPARE(partLength(), -1);
    }

    // The server modes and the state each leaves: the error kind, and what is left on disk.
    void serverModes_data()
    {
        QTest::addColumn<PackServer::Mode>("mode");
        QTest::addColumn<bool>("withPartial");
        QTest::addColumn<int>("error");  // -1: success
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("partialKept");
        using M = PackServer::Mode;
        const int network = int(PackDownloadError::network);
        const int http = int(PackDownloadError::http);
        const int checksum = int(PackDownloadError::checksum);
        QTest::newRow("404") << M::notFound << false << http << "HTTP 404" << false;
        // An error status says nothing about the bytes already on disk, so they stay for a later
        // resume.
        QTest::newRow("500 keeps partial") << M::serverError << true << http << "HTTP 500" << true;
        // A 206 is a success status, but no part was asked for, so the body cannot be taken as the
        // whole pack.
        QTest::newRow("206 without Range") << M::partialWithoutRange << false << http << "HTTP 206" << false;
        QTest::newRow("more bytes than announced") << M::extraBytes << false << checksum << "" << false;
        QTest::newRow("one corrupted byte") << M::corruptByte << false << checksum << "" << false;
        // In the rows that succeed the partial file is gone because a verified download removes
        // it, not because the attempt was given up.
        QTest::newRow("Range ignored restarts") << M::ignoreRange << true << -1 << "" << false;
        QTest::newRow("206 from another offset restarts") << M::wrongContentRange << true << -1 << "" << false;
        // The label must not lead to decoding: the caller expects the compressed bytes, which are
        // what the digest was taken from.
        QTest::newRow("gzip content encoding passes through") << M::gzipEncoding << false << -1 << "" << false;
        Q_UNUSED(network);
    }
    void serverModes()
    {
        QFETCH(PackServer::Mode, mode);
        QFETCH(bool, withPartial);
        QFETCH(int, error);
        QFETCH(QString, message);
        QFETCH(bool, partialKept);
        // With a partial file the request asks for "bytes=50000-"; without one it carries no
        // Range. The modes about ranges depend on this difference.
        if (withPartial)
            writePart(m_pack.gzipped.left(50'000));
        m_server->setMode(mode);
        if (error < 0) {
            QCOMPARE(runTask(fetch()), m_pack.gzipped);
        } else {
            const auto failure = failureOf(fetch());
            const auto e = errorAs<PackDownloadException>(failure);
            QVERIFY2(e, qPrintable(describeError(failure)));
            QCOMPARE(int(e->error()), error);
            QCOMPARE(e->message(), message);
        }
        // A length of 0 would count as kept too, as only -1 means that there is no file.
        QCOMPARE(partLength() >= 0, partialKept);
    }

    // A 200 to a resume rewrites the file and the byte count starts again from 0.
    void rangeIgnoredCountsFromZero()
    {
        writePart(m_pack.gzipped.left(100'000));
        m_server->setMode(PackServer::Mode::ignoreRange);
        QCOMPARE(runTask(fetch()), m_pack.gzipped);
        // The 100,000 planted bytes no longer count once the server sends everything. Leaving them
        // in would push the progress past 1.
        QCOMPARE(m_progress.first(), 0.0);
        // Offsets start at 0, so the planted bytes are 0 to 99,999 and the first one missing is
        // 100,000. The resume was asked for; it was the server that declined.
        QCOMPARE(m_server->requestsFor(kPackPath).first().header("Range"), QByteArray("bytes=100000-"));
    }

    // A 206 that does not continue the partial file: the file is dropped and
    // fetched again from the start without Range.
    void wrongContentRangeRefetches()
    {
        writePart(m_pack.gzipped.left(100'000));
        m_server->setMode(PackServer::Mode::wrongContentRange);
        QCOMPARE(runTask(fetch()), m_pack.gzipped);
        const auto requests = m_server->requestsFor(kPackPath);
        // Both requests belong to a single fetch(): the restart happens inside it and the caller
        // sees no error.
        QCOMPARE(requests.size(), 2);
        QVERIFY(requests.last().header("Range").isEmpty());
    }

    // A partial file as long as the pack is verified without a request; a longer one is dropped.
    void partialLengths()
    {
        writePart(m_pack.gzipped);
        QCOMPARE(runTask(fetch()), m_pack.gzipped);
        // Nothing is missing, so only the digest check remains. Asking for a range that starts at
        // the end of the file would have no bytes to return.
        QCOMPARE(m_server->requestsFor(kPackPath).size(), 0);

        writePart(m_pack.gzipped + "tail");
        QCOMPARE(runTask(fetch()), m_pack.gzipped);
        const auto requests = m_server->requestsFor(kPackPath);
        // The count needs no clearing in between, as the first half of the test made no request.
        QCOMPARE(requests.size(), 1);
        QVERIFY(requests.first().header("Range").isEmpty());
    }

    // A complete file with the wrong digest (or the digest in capitals) fails as checksum, file gone.
    void digestMismatch_data()
    {
        QTest::addColumn<QString>("digest");
        QTest::newRow("other digest") << QString(64, u'0');
        // The right digest but for its letter case. Digests are compared as text, so this fails
        // just as altered bytes would.
        QTest::newRow("upper case") << m_pack.sha256.toUpper();
    }
    void digestMismatch()
    {
        QFETCH(QString, digest);
        auto http = std::make_shared<HttpClient>();
        // The downloader puts its partial file in the folder given here and names it after the
        // third argument of download(): "x-1" becomes x-1.part.
        PackDownloader downloader(m_dir->path(), http);
        const auto error = failureOf(downloader.download(m_server->base().resolved(QUrl(QString::fromUtf8(kPackPath))),
                                                         m_pack.gzipped.size(), QStringLiteral("x-1"), {}, digest));
        QCOMPARE(kindOf(error), PackDownloadError::checksum);
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("x-1.part"))));
    }

    // A stall fails after the inactivity time as a network failure and keeps
    // what arrived; the retry resumes from it.
    void stallTimesOutAndResumes()
    {
        // The test waits this limit out, so it is short. The retry uses the same remote, so even
        // the normal transfer may not pause for 400 ms.
        makeRemote(std::chrono::milliseconds(400));
        m_server->setMode(PackServer::Mode::stall);
        const auto error = failureOf(fetch());
        QCOMPARE(kindOf(error), PackDownloadError::network);
        const qint64 kept = partLength();
        QVERIFY(kept > 0);
        // Frees the connection the server still holds open, before the mode changes for the retry.
        m_server->dropStalled();
        m_server->setMode(PackServer::Mode::normal);
        m_server->clearRequests();
        QCOMPARE(runTask(fetch()), m_pack.gzipped);
        QCOMPARE(requestsAsking("bytes=" + QByteArray::number(kept) + '-'), 1);
    }

    // A pack address must be https; plain http only between loopback addresses.
    void refusesInsecureAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("manifest");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://cdn.example/p.gz"
                               << "https://site.example/m.json" << true;
        QTest::newRow("http remote") << "http://cdn.example/p.gz"
                                     << "https://site.example/m.json" << false;
        QTest::newRow("http remote from loopback manifest") << "http://cdn.example/p.gz"
                                                            << "http://127.0.0.1:8/m.json" << false;
        // The one pair with plain http that passes. Replacing the pack's side, as the row above
        // does, or the manifest's side, as the row below does, gets it refused.
        QTest::newRow("http loopback") << "http://127.0.0.1:8/p.gz"
                                       << "http://127.0.0.1:8/m.json" << true;
        QTest::newRow("http loopback from https manifest") << "http://127.0.0.1:8/p.gz"
                                                           << "https://site.example/m.json" << false;
        QTest::newRow("ftp") << "ftp://cdn.example/p.gz"
                             << "https://site.example/m.json" << false;
        QTest::newRow("file") << "file:///etc/passwd"
                              << "https://site.example/m.json" << false;
    }
    void refusesInsecureAddress()
    {
        QFETCH(QString, url);
        QFETCH(QString, manifest);
        QFETCH(bool, allowed);
        QCOMPARE(isAllowedPackUrl(QUrl(url), QUrl(manifest)), allowed);
    }
    void refusedAddressIsNotFetched()
    {
        // An absolute address replaces the manifest's host when the two are resolved, so a
        // manifest can name any server and the rule has to hold for the resolved address.
        m_info.path = QStringLiteral("http://example.invalid/p.gz");
        QCOMPARE(kindOf(failureOf(fetch())), PackDownloadError::network);
        QCOMPARE(m_server->requests().size(), 0);
    }

    // Manifest: the text as received; other statuses, bad UTF-8 and silence fail.
    void manifestFetch()
    {
        const QByteArray text = test::manifestJson({test::manifestEntry(QStringLiteral("en.t"), QStringLiteral("1"),
                                                                        m_pack, QStringLiteral("en.t-1.json.gz"))});
        m_server->setManifest(text);
        QCOMPARE(runTask(m_remote->manifest()), QString::fromUtf8(text));
        QVERIFY(m_server->requests().first().header("Range").isEmpty());

        m_server->setManifest("gone", 404);
        QString what;
        // errorAs also hands back the error's text, which is compared next.
        QVERIFY(errorAs<ManifestHttpError>(failureOf(m_remote->manifest()), &what));
        QCOMPARE(what, QStringLiteral("manifest: HTTP 404"));

        // The byte 0xff cannot occur in UTF-8. The answer is otherwise well-formed JSON, so the
        // failure has to come from decoding the text and not from a replacement character slipping
        // through.
        m_server->setManifest("{\"schema\":1,\"packs\":[],\"x\":\"\xff\"}");
        QVERIFY(errorAs<PackFormatError>(failureOf(m_remote->manifest())));
    }
    void manifestTimesOut()
    {
        // A listening socket that never answers.
        QTcpServer silent;
        // Connecting succeeds because the socket listens, so what ends the fetch is the time limit
        // and not a refused connection.
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        HttpPackRemote remote({QUrl(QStringLiteral("http://127.0.0.1:%1/m.json").arg(silent.serverPort())),
                               m_dir->path(), std::chrono::milliseconds(300)});
        QCOMPARE(kindOf(failureOf(remote.manifest())), PackDownloadError::network);
    }
    void manifestConnectionRefused()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        // Read before close(), since a server that no longer listens reports port 0. Having just
        // been bound and released, the port should have nobody behind it.
        const quint16 port = closed.serverPort();
        closed.close();
        HttpPackRemote remote({QUrl(QStringLiteral("http://127.0.0.1:%1/m.json").arg(port)), m_dir->path(),
                               std::chrono::milliseconds(2000)});
        QCOMPARE(kindOf(failureOf(remote.manifest())), PackDownloadError::network);
    }

    // Aborting ends the transfer as a network failure and keeps what arrived.
    void abortKeepsPartial()
    {
        // Longer than the five seconds QTRY_VERIFY waits by default, so the transfer cannot time
        // out before the abort and pass for an aborted one.
        makeRemote(std::chrono::milliseconds(10'000));
        m_server->setMode(PackServer::Mode::stall);
        auto task = fetch();
        // Aborting before anything is on disk would leave nothing for the last check to find. The
        // task is already running here, although it is awaited only after the abort.
        QTRY_VERIFY(partLength() > 0);
        m_remote->abortTransfers();
        QCOMPARE(kindOf(failureOf(std::move(task))), PackDownloadError::network);
        QVERIFY(partLength() > 0);
        m_server->dropStalled();
    }

    // The text form of the error.
    void exceptionText()
    {
        // An empty message still leaves the comma and the space before the closing bracket. The
        // kind is written with a dot, not with the C++ double colon.
        QCOMPARE(PackDownloadException(PackDownloadError::checksum, {}).toString(),
                 QStringLiteral("PackDownloadException(PackDownloadError.checksum, )"));
        QCOMPARE(PackDownloadException(PackDownloadError::http, QStringLiteral("HTTP 404")).toString(),
                 QStringLiteral("PackDownloadException(PackDownloadError.http, HTTP 404)"));
    }
};

QTEST_GUILESS_MAIN(PackDownloadTest)
#include "test_pack_download.moc"
