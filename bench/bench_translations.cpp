// Targets: installing a decoded 6,236-row pack on disk at most 60 ms; decoding a
// 3 MB gzip pack at most 60 ms, off the UI thread; a translation search over one
// pack (limit 50) at most 10 ms; a 20 MB pack download from 127.0.0.1 raises
// resident memory by at most 8 MB during the transfer (counter "rssRiseMB").
#include "bench_support.h"
#include "data/db/app_database.h"
#include "features/translations/application/translation_providers.h"
#include "features/translations/data/pack_remote.h"
#include "features/translations/data/translations_repository.h"
#include "features/translations/domain/translation_pack.h"
#include "support/pack_server.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using velu::bench::residentMegabytes;
using velu::bench::root;

// Words of a plausible translation, drawn by a fixed generator.
QString verseText(quint32& seed, int words)
{
    static const char* kWords[] = {"the",       "Lord",     "mercy",   "of",      "and",      "those",
                                   "who",       "believe",  "in",      "Him",     "guidance", "signs",
                                   "for",       "people",   "reflect", "earth",   "heavens",  "day",
                                   "judgement", "patience", "prayer",  "charity", "truth",    "light"};
    QString text;
    for (int w = 0; w < words; ++w) {
        // A linear congruential step whose unsigned product wraps at 32 bits. The seed is the
        // caller's variable, so the next call goes on where this one stopped, and the same
        // starting seed gives the same text on each run.
        seed = seed * 1664525u + 1013904223u;
        if (w)
            text += u' ';
        // Takes the upper half of the seed, since the low bits of such a generator repeat after a
        // few steps. The remainder by the table's length, 24 words, keeps the index between 0 and
        // 23.
        text += QLatin1String(kWords[(seed >> 16) % (sizeof(kWords) / sizeof(*kWords))]);
    }
    return text;
}

// One seed runs through the whole pack. The braces evaluate left to right, so a verse's body is
// drawn before its footnote and the pack is the same on each run. Verses 9, 18, 27 and so on get a
// 12-word footnote, the others a null string.
velu::TranslationPack makePack(const QString& key, int words)
{
    velu::TranslationPack pack{key, QStringLiteral("1"), {}};
    quint32 seed = 7;
    for (int n = 1; n <= velu::TranslationPack::kRows; ++n)
        pack.rows.append({n, verseText(seed, words), n % 9 == 0 ? verseText(seed, 12) : QString()});
    return pack;
}

// Key and version are copied from the pack, so the description and the rows name the same pack.
// The other fields are fixed.
velu::PackInfo infoFor(const velu::TranslationPack& pack)
{
    velu::PackInfo info;
    info.key = pack.key;
    info.lang = QStringLiteral("en");
    info.direction = QStringLiteral("ltr");
    info.title = QStringLiteral("Bench");
    info.version = pack.version;
    info.sha256 = QString(64, u'a');
    info.bytes = 1;
    info.path = QStringLiteral("p.gz");
    return info;
}

// Writes each row as an array of id, body and footnotes, with a null footnote becoming an empty
// string. Nothing is escaped, so the texts must hold no quote, backslash or control character; the
// generators here give only letters and spaces.
QByteArray packJson(const velu::TranslationPack& pack)
{
    QByteArray out = "{\"key\":\"" + pack.key.toUtf8() + "\",\"version\":\"" + pack.version.toUtf8() + "\",\"rows\":[";
    for (const velu::PackRow& row : pack.rows) {
        // The comma goes before a row, not after it, and the first row is known by its id, so the
        // ids have to start at 1.
        if (row.ayahId > 1)
            out += ',';
        out +=
            '[' + QByteArray::number(row.ayahId) + ",\"" + row.body.toUtf8() + "\",\"" + row.footnotes.toUtf8() + "\"]";
    }
    return out + "]}";
}

void BM_installDecodedPack(benchmark::State& state)
{
    auto db =
        std::make_shared<velu::AppDatabase>(velu::AppDatabase::Settings{QDir(root().path()).filePath("install"), {}});
    velu::TranslationsRepository repository(db);
    const velu::TranslationPack pack = makePack(QStringLiteral("en.bench"), 28);
    const velu::PackInfo info = infoFor(pack);
    // Waits for a trivial query, so that opening the database is not charged to the first timed
    // install. Later passes install the same pack into the same file again.
    velu::bench::runTask(db->customSelect(QStringLiteral("SELECT 1")));
    for (auto _ : state)
        velu::bench::runTask(repository.install(info, pack));
    db->close();
}
BENCHMARK(BM_installDecodedPack)->Unit(benchmark::kMillisecond)->Iterations(20);

// Words of generated letters: text that compresses about as real prose does.
QString variedText(quint32& seed, int words)
{
    QString text;
    for (int w = 0; w < words; ++w) {
        seed = seed * 1664525u + 1013904223u;
        if (w)
            text += u' ';
        // The top four bits give 0 to 15 and the remainder 0 to 7, so a word has 2 to 9 letters:
        // top bits of 11 leave 3, a word of 5.
        const int length = 2 + int((seed >> 28) % 8);
        for (int i = 0; i < length; ++i) {
            seed = seed * 1664525u + 1013904223u;
            text += QChar(u'a' + char16_t((seed >> 24) % 26));
        }
    }
    return text;
}

// A pack whose gzip file is about 3 MB.
void BM_decodeGzipPack(benchmark::State& state)
{
    velu::TranslationPack pack{QStringLiteral("en.big"), QStringLiteral("1"), {}};
    quint32 seed = 11;
    // A verse of 110 words with 5.5 letters on average, and the spaces between, comes to about 714
    // bytes before compression.
    for (int n = 1; n <= velu::TranslationPack::kRows; ++n)
        pack.rows.append({n, variedText(seed, 110), n % 9 == 0 ? variedText(seed, 20) : QString()});
    // Text, JSON and compression are finished before the loop, which leaves the decoding alone to
    // be timed. The counter gives the file's size in units of 1,000,000 bytes.
    const QByteArray file = velu::test::gzipBytes(packJson(pack), 6);
    state.counters["gzipMB"] = double(file.size()) / 1e6;
    for (auto _ : state) {
        const velu::TranslationPack decoded = velu::bench::runTask(velu::decodePackOffThread(file));
        benchmark::DoNotOptimize(decoded.rows.size());
    }
}
BENCHMARK(BM_decodeGzipPack)->Unit(benchmark::kMillisecond)->Iterations(20);

// A search that scans the whole pack for a word that is rare (the worst case).
void BM_searchOnePack(benchmark::State& state)
{
    auto db =
        std::make_shared<velu::AppDatabase>(velu::AppDatabase::Settings{QDir(root().path()).filePath("search"), {}});
    velu::TranslationsRepository repository(db);
    velu::TranslationPack pack = makePack(QStringLiteral("en.search"), 28);
    // Rows count from 0 and verses from 1, so this is verse 6001. The word is not in the
    // generator's table, so no other verse holds it.
    pack.rows[6000].body += QStringLiteral(" Zebulun");
    velu::bench::runTask(repository.install(infoFor(pack), pack));
    for (auto _ : state) {
        const QList<int> ids =
            velu::bench::runTask(repository.search(QStringLiteral("en.search"), QStringLiteral("zebulun")));
        benchmark::DoNotOptimize(ids.size());
    }
    db->close();
}
BENCHMARK(BM_searchOnePack)->Unit(benchmark::kMillisecond)->Iterations(50);

// Serves one file from disk in 64 KiB pieces as the socket drains.
class FileServer : public QObject {
public:
    // The server has no thread of its own: its slots run on the benchmark's event loop, in the
    // turns runTask makes while it waits for the download.
    explicit FileServer(QString path) : m_path(std::move(path))
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // A piece holding the blank line that ends a request's head starts the reply. The
                // path asked for is not looked at: the answer is the one file.
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                // A child of the socket, so it is closed and freed when the socket is deleted
                // after the disconnect.
                auto* file = new QFile(m_path, socket);
                file->open(QIODevice::ReadOnly);
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(file->size())
                              + "\r\nConnection: close\r\n\r\n");
                auto pump = [socket, file] {
                    // Stops reading at 256 KiB queued, so less than 320 KiB waits in the socket.
                    // Server and client share one process, and a file queued whole would show up
                    // in the resident memory being measured.
                    while (socket->bytesToWrite() < 256 * 1024 && !file->atEnd())
                        socket->write(file->read(64 * 1024));
                    // Hangs up once the file is read to its end and the queue has drained.
                    if (file->atEnd() && socket->bytesToWrite() == 0)
                        socket->disconnectFromHost();
                };
                connect(socket, &QTcpSocket::bytesWritten, socket, pump);
                // The first call queues the opening pieces; bytesWritten then calls pump again as
                // the socket empties.
                pump();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        });
        // Port 0 lets the system pick a free one, which port() then reports.
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QString m_path;
    QTcpServer m_server;
};

void BM_download20MB(benchmark::State& state)
{
    const QString folder = QDir(root().path()).filePath("download");
    QDir().mkpath(folder);
    const QString source = QDir(folder).filePath("pack.bin");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    {
        // The block closes the file, and so flushes it, before the server opens it to read.
        QFile out(source);
        out.open(QIODevice::WriteOnly);
        quint32 seed = 1;
        // One block of 1 MiB is refilled 20 times, so writing the file does not keep 20 MiB in
        // memory. The digest is taken from the same blocks, which spares a second read.
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (int mb = 0; mb < 20; ++mb) {
            for (char& c : block) {
                seed = seed * 1664525u + 1013904223u;
                c = char(seed >> 24);
            }
            out.write(block);
            hash.addData(block);
        }
    }
    const QString digest = QString::fromLatin1(hash.result().toHex());
    FileServer server(source);
    for (auto _ : state) {
        velu::HttpPackRemote remote({QUrl(QStringLiteral("http://127.0.0.1:%1/m.json").arg(server.port())),
                                     QDir(folder).filePath("packs"), std::chrono::milliseconds(30'000)});
        velu::PackInfo info;
        info.key = QStringLiteral("big");
        info.version = QStringLiteral("1");
        info.sha256 = digest;
        // 20 × 1,048,576 = 20,971,520 bytes, the exact size of the file written above; the two
        // must change together.
        info.bytes = 20 << 20;
        info.path = QStringLiteral("pack.bin");
        const double before = residentMegabytes();
        // Starting at the level before the transfer keeps the rise from going below zero.
        double peak = before;
        auto onProgress = [&peak](double fraction) {
            // Sampled during the transfer, before the finished file is read back.
            if (fraction < 1.0)
                peak = std::max(peak, residentMegabytes());
        };
        const QByteArray bytes = velu::bench::runTask(remote.pack(info, onProgress));
        // Each pass overwrites the counters, so the report shows the last of the three.
        state.counters["rssRiseMB"] = peak - before;
        // The downloaded bytes are still held here, so this figure includes them.
        state.counters["rssAfterReadBackMB"] = residentMegabytes() - before;
        benchmark::DoNotOptimize(bytes.size());
    }
}
BENCHMARK(BM_download20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Called for its effect: the first use makes the folder and points the standard folders into
    // it before a benchmark runs.
    root();
    return velu::bench::runBenchmarks(argc, argv);
}
