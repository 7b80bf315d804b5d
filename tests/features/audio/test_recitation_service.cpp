/*
 * Checks how reciters and chapter audio are parsed, fetched over HTTP, saved to disk and answered
 * from the cache before the network. Requests go to a local TestHttpServer, whose HttpAnswer
 * fields shape delays, lengths and broken transfers. Tasks are driven by runTask() under a time
 * bound, and failureWithin() turns a thrown error into a value the test can inspect. The cache
 * tests share one temporary folder, the MP3 bytes made once by initTestCase(), and m_now, the
 * clock the cache reads; init() clears the audio folder but not the clock, so a test that depends
 * on the date sets it first.
 */
#include "core/state/waker.h"
#include "features/audio/data/audio_cache.h"
#include "features/audio/data/recitation_remote.h"
#include "features/audio/domain/chapter_audio_json.h"
#include "support/http_server.h"
#include "support/run_task.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <nlohmann/json.hpp>

using namespace velu;
using namespace velu::test;
using namespace std::chrono;
using namespace std::chrono_literals;
using nlohmann::json;

Q_DECLARE_METATYPE(velu::test::HttpAnswer::Length)

namespace {

// Shorter than the 30 s stall limit that cache() uses by default, so a transfer that hangs in such
// a test meets this bound first.
constexpr auto kBound = 20s;

// Ayah i runs from (i - 1) * 1000 to i * 1000 ms, so ayah 2 spans 1000 to 2000. The keys count up
// from 1 without a gap and the starts rise, as parseChapterAudio() demands.
QByteArray chapterAnswer(int surah, const QString& url, int ayahs = 3)
{
    json stamps = json::array();
    for (int i = 1; i <= ayahs; ++i)
        stamps.push_back({{"verse_key", QString("%1:%2").arg(surah).arg(i).toStdString()},
                          {"timestamp_from", (i - 1) * 1000},
                          {"timestamp_to", i * 1000}});
    return QByteArray::fromStdString(
        json{{"audio_file", {{"audio_url", url.toStdString()}, {"timestamps", stamps}}}}.dump());
}

// The error a task ends with, within a bound: a task that never ends fails the test.
template <class T>
std::exception_ptr failureWithin(QCoro::Task<T> task)
{
    // The task's result is dropped. Null means it succeeded, so one call serves tests that expect
    // either outcome, such as audioAddressMustBeWeb().
    try {
        runTask(std::move(task), kBound);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// The process's resident memory in kB: now, or its peak since resetPeakMemory().
qint64 memoryKb(const char* field)
{
    // The field name includes its colon, as in "VmRSS:". The result is -1 when the file cannot be
    // opened or has no such line.
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS: 5120 kB" loses its name, is trimmed of the padding, and gives its
    // first word, 5120.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}
bool resetPeakMemory()
{
    // Linux sets VmHWM back to the current resident size when 5 is written to this file. Where
    // that is not possible the result is false and oversizedAnswers() leaves out its memory check.
    QFile refs("/proc/self/clear_refs");
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// The longest the event loop went without turning while it watched.
class LoopWatch {
public:
    // The timer can fire only when the event loop turns, so the time between two ticks shows how
    // long the loop was held up: a call that blocks for 300 ms appears as one gap of about that
    // length.
    LoopWatch()
    {
        m_tick.setInterval(5);
        // The connection ends with m_tick, which is a member, so the captured pointer is not used
        // after the object is gone.
        QObject::connect(&m_tick, &QTimer::timeout, [this] { m_longest = std::max(m_longest, m_since.restart()); });
        m_since.start();
        m_tick.start();
    }
    // Counts the gap still open since the last tick; a loop blocked right up to the end would
    // otherwise go unnoticed.
    milliseconds longest() const { return milliseconds(std::max(m_longest, m_since.elapsed())); }

private:
    QTimer m_tick;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

// Rethrows to reach what(). The pointer must not be null, and an exception not derived from
// std::exception passes on to the caller.
QString errorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

}  // namespace

class RecitationServiceTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The bytes of a real MP3, used both as the body the server sends and as the audio of entries
    // written by hand.
    QByteArray m_mp3;
    // A fixed time makes ages exact to the microsecond. It keeps its value from one test to the
    // next.
    system_clock::time_point m_now = sys_days(2026y / 12 / 15) + 10h;

    // Each call makes a separate cache with its own client over the same folder, as
    // overlappingSavesTakeTurns() needs. The clock lambda reads m_now when asked, so a change made
    // after this call still counts. The stall argument limits how long a transfer may send
    // nothing.
    std::shared_ptr<AudioCache> cache(milliseconds stall = 30s)
    {
        const QString support = m_dir.path() + "/support";
        return std::make_shared<AudioCache>([support] { return support; }, [this] { return m_now; },
                                            std::make_shared<HttpClient>(), AudioCacheOptions{stall});
    }
    // Has to match the place AudioCache derives from the support folder; savesAndReadsBack()
    // compares the two.
    QString audioRoot() const { return m_dir.path() + "/support/audio"; }

    // Writes an entry past save(), so a test can pick any date or a broken record. Both files are
    // closed when the QFile objects go out of scope, before the cache reads them.
    void writeEntry(int reciter, int surah, const QByteArray& record)
    {
        QDir().mkpath(QString("%1/%2").arg(audioRoot()).arg(reciter));
        QFile mp3(QString("%1/%2/%3.mp3").arg(audioRoot()).arg(reciter).arg(surah));
        QVERIFY(mp3.open(QIODevice::WriteOnly));
        mp3.write(m_mp3);
        QFile rec(QString("%1/%2/%3.json").arg(audioRoot()).arg(reciter).arg(surah));
        QVERIFY(rec.open(QIODevice::WriteOnly));
        rec.write(record);
    }
    // A span is an ayah number with its start and end in milliseconds, the same form save()
    // writes.
    QByteArray record(const QString& saved, const QByteArray& spans = "[[1,0,1000],[2,1000,2000]]")
    {
        return "{\"saved\":\"" + saved.toUtf8() + "\",\"spans\":" + spans + "}";
    }

private Q_SLOTS:
    // (Fixtures write "https:\/\/" in raw strings: moc reads a "//" there as a comment.)
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Either macro in initTestCase() keeps the other tests from running. A local run without
        // sox is skipped, while one with CI set fails, so a build machine that lacks the tool does
        // not pass unnoticed.
        if (QStandardPaths::findExecutable("sox").isEmpty()) {
            if (qEnvironmentVariableIsEmpty("CI"))
                QSKIP("sox is missing (install it with scripts/setup)");
            QFAIL("sox is missing");
        }
        const QString path = m_dir.filePath("chapter.mp3");
        // Makes one second of a mono 330 Hz tone without an input file.
        QProcess::execute("sox", {"-n", "-r", "22050", "-c", "1", path, "synth", "1", "sine", "330"});
        QFile f(path);
        // The exit code of sox is not looked at; this check and the size check below stop the run
        // if it wrote no usable MP3.
        QVERIFY(f.open(QIODevice::ReadOnly));
        m_mp3 = f.readAll();
        QVERIFY(m_mp3.size() > 1000);
    }
    // Runs before each data row as well as each plain test, so no entry carries over. The folder
    // is gone afterwards, and save() or writeEntry() has to create it again.
    void init() { QDir(audioRoot()).removeRecursively(); }

    // The reciter list keeps the service's order and skips what it cannot use.
    void parsesReciters()
    {
        // Names are matched with regard to case: "beta" and "Streaming" drop entries 8 and 9,
        // while "BETA streaming" stays. The ids "11" and 12.5 are not integers and 13 has no name,
        // so these go as well. A style without a usable name becomes an empty string and does not
        // cost the entry.
        const json answer = json::parse(R"({"reciters": [
            {"id": 7, "name": "Alpha", "style": {"name": "Murattal"}},
            {"id": 8, "name": "Gamma beta"},
            {"id": 9, "name": "Live Streaming"},
            {"id": 10, "name": "BETA streaming", "style": "Mujawwad"},
            {"id": "11", "name": "String id"},
            {"id": 12.5, "name": "Fraction id"},
            {"id": 13},
            {"id": 14, "name": "Null style", "style": {"name": null}},
            "not an object",
            {"id": 2, "name": "Delta"}
        ]})");
        const QList<Reciter> list = parseReciters(answer);
        QCOMPARE(list,
                 (QList<Reciter>{
                     {7, "Alpha", "Murattal"}, {10, "BETA streaming", ""}, {14, "Null style", ""}, {2, "Delta", ""}}));
        // A missing list, or one that is not an array, reads as no reciters rather than as an
        // error.
        QVERIFY(parseReciters(json::parse(R"({"reciters": {"id": 1}})")).isEmpty());
        QVERIFY(parseReciters(json::parse(R"({"other": []})")).isEmpty());
    }

    // A list far longer than the service's keeps its first entries up to the
    // bound, in order, and says how many it left out.
    void keepsTheFirstRecitersOfALongList()
    {
        json list = json::array();
        for (int i = 0; i < 28394; ++i)
            list.push_back(json{{"id", i + 1}, {"name", "Reciter " + std::to_string(i + 1)}});
        // 28394 entries less the 28094 in the message leaves 300, so this text changes with
        // kMaxReciters. The call must come before the parsing, and the test also fails if the
        // warning does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("holds 28094 more entries")));
        const QList<Reciter> kept = parseReciters(json{{"reciters", list}});
        QCOMPARE(kept.size(), kMaxReciters);
        QCOMPARE(kept.first().id, 1);
        // Ids count up from 1, so the last id equals the number kept and shows that the front of
        // the list survived.
        QCOMPARE(kept.last().id, int(kMaxReciters));
    }

    void parsesChapters_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("error");
        // Ayah 2 ends at 900, before its own start, and ayah 3 starts where ayah 2 does. Both are
        // accepted because just the starts have to be in order, and equal starts count as in
        // order.
        const QByteArray ok = R"({"audio_file": {"audio_url": "https:\/\/a/b.mp3", "timestamps": [
            {"verse_key": "2:1", "timestamp_from": 0, "timestamp_to": 1499.5},
            {"verse_key": "2:2", "timestamp_from": 1499.5, "timestamp_to": 900},
            {"verse_key": "2:3", "timestamp_from": 1499.5, "timestamp_to": 4000.4}]}})";
        // An empty error marks the row that has to parse.
        QTest::newRow("ok") << ok << QString();
        QTest::newRow("no audio_file") << QByteArray(R"({"audio": {}})") << "audio: no audio_file";
        QTest::newRow("audio_file not object") << QByteArray(R"({"audio_file": []})") << "audio: no audio_file";
        QTest::newRow("url missing") << QByteArray(R"({"audio_file": {"timestamps": [{}]}})")
                                     << "audio: missing url or timestamps";
        QTest::newRow("timestamps empty")
            << QByteArray(R"({"audio_file": {"audio_url": "https:\/\/a", "timestamps": []}})")
            << "audio: missing url or timestamps";
        QTest::newRow("element not object")
            << QByteArray(R"({"audio_file": {"audio_url": "https:\/\/a", "timestamps": [1]}})")
            << "audio: bad timestamp";
        // A key has exactly two parts, surah and ayah.
        QTest::newRow("three parts") << QByteArray(R"({"audio_file": {"audio_url": "https:\/\/a", "timestamps": [
            {"verse_key": "2:1:0", "timestamp_from": 0, "timestamp_to": 1}]}})")
                                     << "audio: bad timestamp";
        QTest::newRow("key not string") << QByteArray(R"({"audio_file": {"audio_url": "https:\/\/a", "timestamps": [
            {"verse_key": 21, "timestamp_from": 0, "timestamp_to": 1}]}})")
                                        << "audio: bad timestamp";
        QTest::newRow("stamp not number") << QByteArray(R"({"audio_file": {"audio_url": "https:\/\/a", "timestamps": [
            {"verse_key": "2:1", "timestamp_from": "0", "timestamp_to": 1}]}})")
                                          << "audio: bad timestamp";
        // The ayahs have to count up by one from 1: after 2:2 the parser expects 2:3, so 2:4 is
        // refused even though its times are in order.
        QTest::newRow("gap") << QByteArray(R"({"audio_file": {"audio_url": "https:\/\/a", "timestamps": [
            {"verse_key": "2:1", "timestamp_from": 0, "timestamp_to": 1},
            {"verse_key": "2:2", "timestamp_from": 1, "timestamp_to": 2},
            {"verse_key": "2:4", "timestamp_from": 2, "timestamp_to": 3}]}})")
                             << "audio: unexpected 2:4 for surah 2";
        // The test asks for surah 2, so a well-formed answer for surah 3 is refused at its first
        // key.
        QTest::newRow("other surah") << QByteArray(R"({"audio_file": {"audio_url": "https:\/\/a", "timestamps": [
            {"verse_key": "3:1", "timestamp_from": 0, "timestamp_to": 1}]}})")
                                     << "audio: unexpected 3:1 for surah 2";
        // The key is checked before the stamps' order.
        QTest::newRow("order") << QByteArray(R"({"audio_file": {"audio_url": "https:\/\/a", "timestamps": [
            {"verse_key": "2:1", "timestamp_from": 500, "timestamp_to": 1},
            {"verse_key": "2:2", "timestamp_from": 499, "timestamp_to": 2}]}})")
                               << "audio: timeline out of order";
    }
    void parsesChapters()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, error);
        try {
            // The second argument is the surah that was asked for, against which the keys are
            // checked.
            const ChapterAudio audio = parseChapterAudio(json::parse(answer.toStdString()), 2);
            QVERIFY2(error.isEmpty(), "parsed what should fail");
            QCOMPARE(audio.audioUrl, QStringLiteral("https://a/b.mp3"));
            // Half a millisecond rounds up, so 1499.5 becomes 1500 both as the end of ayah 1 and
            // as the start of ayahs 2 and 3.
            QCOMPARE(audio.timeline, (QList<AyahTiming>{{1, 0ms, 1500ms}, {2, 1500ms, 900ms}, {3, 1500ms, 4000ms}}));
        } catch (const RecitationFormatError& e) {
            // If the valid row throws, error is empty and this comparison fails while printing the
            // message.
            QCOMPARE(QString::fromUtf8(e.what()), error);
        }
    }

    // Rounding halves to even would give 0 and 2 for -0.5 and 2.5, and adding 0.5 before taking
    // the floor would give 0 for -0.5.
    void roundsHalfAwayFromZero()
    {
        QCOMPARE(roundedMilliseconds(1499.5), 1500ms);
        QCOMPARE(roundedMilliseconds(1499.49), 1499ms);
        QCOMPARE(roundedMilliseconds(-0.5), -1ms);
        QCOMPARE(roundedMilliseconds(2.5), 3ms);
    }

    // ayahAt() picks the last ayah that starts at or before the position and ignores the ends: 999
    // ms lies after the end of ayah 1 at 900 but still belongs to it. At 1000 ms ayahs 2 and 3
    // both start and the later one wins. A position before the first start gives the first ayah,
    // and an empty timeline gives 0.
    void looksUpAyahs()
    {
        const ChapterAudio audio{"https://a",
                                 {{1, 500ms, 900ms}, {2, 1000ms, 1900ms}, {3, 1000ms, 2500ms}, {4, 3000ms, 4000ms}}};
        QCOMPARE(audio.ayahAt(0ms), 1);
        QCOMPARE(audio.ayahAt(999ms), 1);
        QCOMPARE(audio.ayahAt(1000ms), 3);
        QCOMPARE(audio.ayahAt(3000ms), 4);
        QCOMPARE(audio.ayahAt(99000ms), 4);
        QCOMPARE(audio.startOf(2), std::optional<milliseconds>(1000ms));
        QCOMPARE(audio.startOf(5), std::nullopt);
        QCOMPARE(ChapterAudio{}.ayahAt(10ms), 0);
    }

    // Each request is a plain GET of the base with its query replaced, in the given order.
    void requestsAreBareGets()
    {
        TestHttpServer server;
        // One path serves both calls, so the handler tells them apart by the query.
        server.on("/api/qf.php", [](const HttpRequest& r) {
            HttpAnswer a;
            a.body = r.url.query().startsWith("r=reciters") ? R"({"reciters":[{"id":7,"name":"A"}]})"
                                                            : chapterAnswer(36, "https://cdn.example/36.mp3");
            return a;
        });
        // The base carries a query of its own, and the comparisons below show that "old=1" does
        // not reach the server.
        HttpRecitationRemote remote(std::make_shared<HttpClient>(), server.url("/api/qf.php?old=1"));
        QCOMPARE(runTask(remote.reciters(), kBound).size(), 1);
        const ChapterAudio audio = runTask(remote.chapter(7, 36), kBound);
        QCOMPARE(audio.audioUrl, QStringLiteral("https://cdn.example/36.mp3"));
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests()[0].url.query(), QStringLiteral("r=reciters"));
        QCOMPARE(server.requests()[1].url.query(), QStringLiteral("r=chapter&reciter=7&chapter=36"));
        // Headers an HTTP client sends by itself. Any other name, such as a cookie, fails the
        // test.
        const QSet<QByteArray> standard{"host", "connection", "accept-encoding", "accept-language", "user-agent"};
        for (const HttpRequest& r : server.requests()) {
            QCOMPARE(r.method, QByteArray("GET"));
            for (const auto& [name, value] : r.headers)
                QVERIFY2(standard.contains(name.toLower()), name.constData());
        }
    }

    // The kind column stands for an exception type: HttpError, HttpTimeoutError,
    // RecitationFormatError or, for "type", std::invalid_argument. An empty message in a format
    // row means that the wording is not compared.
    void serviceFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("delay");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("500") << 500 << QByteArray("{}") << 0 << "http"
                             << "HTTP 500";
        QTest::newRow("404") << 404 << QByteArray("{}") << 0 << "http"
                             << "HTTP 404";
        // The answer comes after 1500 ms, well past the 300 ms limit the test gives the remote, so
        // its body does not matter.
        QTest::newRow("too slow") << 200 << QByteArray("{}") << 1500 << "timeout"
                                  << "";
        // The decoder's error, not the JSON parser's.
        QTest::newRow("invalid utf-8") << 200 << QByteArray("{\"reciters\": \"\xC3\x28\"}") << 0 << "format"
                                       << "audio: the answer is not UTF-8";
        // The byte FF occurs in no UTF-8 text. Here it follows a complete JSON value, so the
        // encoding has to be checked over the whole body.
        QTest::newRow("bad byte outside strings") << 200 << QByteArray("{\"reciters\": []}\xFF") << 0 << "format"
                                                  << "audio: the answer is not UTF-8";
        QTest::newRow("not json") << 200 << QByteArray("<html>") << 0 << "format"
                                  << "";
        // This is valid JSON but not an object, which is reported with another exception type than
        // malformed text.
        QTest::newRow("array") << 200 << QByteArray("[1,2]") << 0 << "type"
                               << "";
    }
    void serviceFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, delay);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TestHttpServer server;
        HttpAnswer answer;
        answer.status = status;
        answer.body = body;
        answer.delayMs = delay;
        server.on("/api/qf.php", answer);
        // The whole-exchange time-out, shortened for the test.
        HttpRecitationRemote remote(std::make_shared<HttpClient>(), server.url("/api/qf.php"), 300ms);
        const auto error = failureWithin(remote.reciters());
        QVERIFY(error);
        if (kind == "http") {
            const auto http = errorAs<HttpError>(error);
            QVERIFY(http.has_value());
            QCOMPARE(QString::fromUtf8(http->what()), message);
            QCOMPARE(http->url().query(), QStringLiteral("r=reciters"));
        } else if (kind == "timeout") {
            QVERIFY(errorAs<HttpTimeoutError>(error).has_value());
        } else if (kind == "format") {
            const auto format = errorAs<RecitationFormatError>(error);
            QVERIFY2(format.has_value(), qPrintable(errorText(error)));
            if (!message.isEmpty())
                QCOMPARE(QString::fromUtf8(format->what()), message);
        } else {
            QVERIFY(errorAs<std::invalid_argument>(error).has_value());
        }
    }

    // An answer past the bound fails as malformed while it arrives: by its
    // declared length, by the bytes counted without one, and dripped slowly.
    // The transfer stops near the bound, the event loop keeps turning, and
    // memory does not grow with what the server offers.
    void oversizedAnswers_data()
    {
        // A declared length allows a refusal before the body arrives; without one the client has
        // to count bytes.
        QTest::addColumn<HttpAnswer::Length>("length");
        QTest::addColumn<int>("chunkSize");
        QTest::addColumn<qint64>("offered");
        QTest::newRow("64 MB declared") << HttpAnswer::Length::body << 0 << qint64(64) * 1024 * 1024;
        QTest::newRow("64 MB undeclared") << HttpAnswer::Length::none << 0 << qint64(64) * 1024 * 1024;
        // 8 MB in pieces of 32 KB, 2 ms apart, is 256 pieces over about half a second, so the
        // limit is crossed in the middle of a running transfer.
        QTest::newRow("slow drip") << HttpAnswer::Length::none << 32 * 1024 << qint64(8) * 1024 * 1024;
    }
    void oversizedAnswers()
    {
        QFETCH(HttpAnswer::Length, length);
        QFETCH(int, chunkSize);
        QFETCH(qint64, offered);
        const qint64 limit = HttpRecitationRemote::kAnswerLimit;
        TestHttpServer server;
        HttpAnswer answer;
        answer.body = QByteArray(1024, ' ');
        answer.body.prepend("{\"reciters\": [");
        // With its 14-byte prefix a piece is 1038 bytes, so 64 MB takes 64652 of them. The
        // division rounds down, which leaves the offer a little under the round figure. The
        // repeated text is not valid JSON either, which is why the exact message is compared
        // below.
        answer.repeat = offered / answer.body.size();
        answer.length = length;
        answer.chunkSize = chunkSize;
        answer.chunkIntervalMs = 2;
        server.on("/api/qf.php", answer);
        HttpRecitationRemote remote(std::make_shared<HttpClient>(), server.url("/api/qf.php"));

        // The peak is reset before the starting size is read, so the later difference covers this
        // exchange and not earlier tests.
        const bool watchMemory = resetPeakMemory();
        const qint64 before = memoryKb("VmRSS:");
        QElapsedTimer took;
        took.start();
        std::exception_ptr error;
        milliseconds stall;
        {
            // The watch lives in its own block and is read right after the transfer, so the checks
            // that follow do not count as a stall.
            LoopWatch watch;
            error = failureWithin(remote.reciters());
            stall = watch.longest();
        }
        const auto format = errorAs<RecitationFormatError>(error);
        QVERIFY2(format.has_value(), error ? qPrintable(errorText(error)) : "no error");
        QCOMPARE(QString::fromUtf8(format->what()),
                 QStringLiteral("audio: the answer is longer than %1 bytes").arg(limit));
        // Half of kBound, so a transfer that crawls on until the bound does not pass.
        QVERIFY2(took.elapsed() < 10'000, qPrintable(QString::number(took.elapsed())));
        QVERIFY2(stall < 250ms, qPrintable(QString::number(stall.count())));
        // What the socket buffers held when the client aborted, no more.
        QVERIFY2(server.bodyBytesSent() < 16 * limit, qPrintable(QString::number(server.bodyBytesSent())));
        // The allowance is 32 MB, half of what the two large rows offer, so a client that held
        // such an answer in memory would exceed it.
        if (watchMemory)
            QVERIFY2(memoryKb("VmHWM:") - before < 32 * 1024, qPrintable(QString::number(memoryKb("VmHWM:") - before)));
    }

    // The abort waker is shared by every save: one that wakes after a download
    // ended, while its reply waits for the deferred delete, reaches nothing of
    // the finished transfer (a sanitizer or valgrind sees any touch of its frame).
    void abortAfterTheEndReachesNothing()
    {
        TestHttpServer server;
        HttpAnswer answer;
        answer.body = m_mp3;
        server.on("/audio/1.mp3", answer);
        HttpClient http;
        Waker abort;
        QBuffer sink;
        QVERIFY(sink.open(QIODevice::WriteOnly));
        qint64 chunks = 0;
        // The first callback picks the device the body goes to once the response head is known,
        // the second counts progress calls, and the last argument holds the time limit and the
        // abort waker.
        runTask(http.download(
                    server.url("/audio/1.mp3"), [&](const HttpResponseHead&) -> QIODevice& { return sink; },
                    [&](qint64, qint64) { ++chunks; }, {30s, &abort}),
                kBound);
        QCOMPARE(sink.data(), m_mp3);
        QVERIFY(chunks > 0);
        // The first wake comes while the finished reply may still await deletion, the second after
        // it is gone, so both stages are covered.
        abort.wake();
        // Deferred deletes are carried out by an event loop, and none is running at this point, so
        // they are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        abort.wake();
        QCOMPARE(sink.data(), m_mp3);
    }

    // An answer of exactly the bound is read whole.
    void answerAtTheBoundIsRead()
    {
        const qint64 limit = HttpRecitationRemote::kAnswerLimit;
        QByteArray body = R"({"reciters":[{"id":7,"name":"A"}]})";
        // Trailing spaces are valid in JSON, so padding brings the body to exactly kAnswerLimit
        // bytes without changing its meaning. Together with oversizedAnswers() this puts the
        // refusal at one byte more than the limit, not at the limit.
        body.append(QByteArray(limit - body.size(), ' '));
        TestHttpServer server;
        HttpAnswer answer;
        answer.body = body;
        // Without a declared length the byte count decides, not the header.
        answer.length = HttpAnswer::Length::none;
        server.on("/api/qf.php", answer);
        HttpRecitationRemote remote(std::make_shared<HttpClient>(), server.url("/api/qf.php"));
        QCOMPARE(runTask(remote.reciters(), kBound).size(), 1);
    }

    // An audio address must be https (or on the configured test base): a "file:"
    // address from the service would otherwise pass for a cached chapter.
    void audioAddressMustBeWeb_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << "https://cdn.example/1.mp3" << true;
        // BASE stands for the server's address, which is known only after the test has started its
        // server.
        QTest::newRow("test base") << "BASE/audio/1.mp3" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("plain http elsewhere") << "http://cdn.example/1.mp3" << false;
        QTest::newRow("relative") << "1.mp3" << false;
    }
    void audioAddressMustBeWeb()
    {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        TestHttpServer server;
        url.replace("BASE", server.base());
        HttpAnswer answer;
        // Surah 1 matches the request and the stamps are well formed, so the address alone decides
        // whether the answer is accepted.
        answer.body = chapterAnswer(1, url);
        server.on("/api/qf.php", answer);
        HttpRecitationRemote remote(std::make_shared<HttpClient>(), server.url("/api/qf.php"));
        const auto error = failureWithin(remote.chapter(7, 1));
        QCOMPARE(error == nullptr, accepted);
        if (!accepted)
            QVERIFY(errorAs<RecitationFormatError>(error).has_value());
    }

    // A save with a Content-Length reports progress per chunk; the entry then reads back.
    void savesAndReadsBack_data()
    {
        // Without a length no fraction can be worked out, so the single report is the final 1.0.
        QTest::addColumn<bool>("withLength");
        QTest::newRow("with length") << true;
        QTest::newRow("without length") << false;
    }
    void savesAndReadsBack()
    {
        QFETCH(bool, withLength);
        TestHttpServer server;
        HttpAnswer mp3;
        mp3.body = m_mp3;
        mp3.contentType = "audio/mpeg";
        mp3.length = withLength ? HttpAnswer::Length::body : HttpAnswer::Length::none;
        // A quarter of the size plus one byte splits the file into four pieces, and the pause
        // between them lets the client report progress more than once.
        mp3.chunkSize = m_mp3.size() / 4 + 1;
        mp3.chunkIntervalMs = 30;
        server.on("/36.mp3", mp3);
        auto c = cache();
        QList<double> progress;
        const ChapterAudio audio{server.base() + "/36.mp3", {{1, 0ms, 1000ms}, {2, 1000ms, 2000ms}}};
        // Set after the cache was made, which works because its clock reads the member. The odd
        // microseconds have to turn up in the record.
        m_now = sys_days(2026y / 12 / 15) + 10h + 123456us;
        runTask(c->save(7, 36, audio, [&](double f) { progress << f; }), kBound);
        QCOMPARE(progress.last(), 1.0);
        if (withLength)
            QVERIFY(progress.size() > 2);
        else
            QCOMPARE(progress, QList<double>{1.0});
        const auto files = c->files(7, 36);
        QCOMPARE(files.mp3, audioRoot() + "/7/36.mp3");
        // The partial file must be gone once the save has succeeded.
        QVERIFY(!QFile::exists(files.part()));
        QFile stored(files.mp3);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), m_mp3);
        QFile rec(files.json);
        QVERIFY(rec.open(QIODevice::ReadOnly));
        const json record = json::parse(rec.readAll().toStdString());
        // The record holds the date and the spans and nothing else; the web address is not kept.
        QCOMPARE(record.size(), size_t(2));
        QCOMPARE(QString::fromStdString(record["saved"].get<std::string>()),
                 QStringLiteral("2026-12-15T10:00:00.123456Z"));
        QCOMPARE(record["spans"].dump(), std::string("[[1,0,1000],[2,1000,2000]]"));
        const auto hit = runTask(c->get(7, 36), kBound);
        QVERIFY(hit.has_value());
        // A hit points to the local file instead of the address the audio came from.
        QCOMPARE(hit->audioUrl, QUrl::fromLocalFile(files.mp3).toString());
        QCOMPARE(hit->timeline, audio.timeline);
    }

    // A body shorter than its declared length fails and keeps only the partial file.
    void shortBodyIsNoEntry()
    {
        TestHttpServer server;
        HttpAnswer mp3;
        mp3.body = m_mp3;
        // The header promises the full size while the server closes the connection after half, so
        // the client can tell that the body is short.
        mp3.length = HttpAnswer::Length::declared;
        mp3.declaredLength = m_mp3.size();
        mp3.closeAfter = m_mp3.size() / 2;
        server.on("/1.mp3", mp3);
        auto c = cache();
        const auto error = failureWithin(c->save(7, 1, ChapterAudio{server.base() + "/1.mp3", {{1, 0ms, 1ms}}}));
        QVERIFY(error);
        const auto files = c->files(7, 1);
        QVERIFY(QFile::exists(files.part()));
        // Neither final file may appear, since an MP3 and a record together would pass for a
        // complete entry.
        QVERIFY(!QFile::exists(files.mp3));
        QVERIFY(!QFile::exists(files.json));
        QVERIFY(!runTask(c->get(7, 1), kBound));
    }

    // A transfer that stops sending fails after the (shortened) stall time-out.
    void stalledSaveFails()
    {
        TestHttpServer server;
        HttpAnswer mp3;
        mp3.body = m_mp3;
        // The server sends no body at all and keeps the connection open, so nothing but the
        // time-out can end the transfer.
        mp3.stallAfter = 0;
        server.on("/1.mp3", mp3);
        // The default of 30 s would outlast kBound, and the test would then not see the HTTP
        // time-out.
        auto c = cache(300ms);
        const auto error = failureWithin(c->save(7, 1, ChapterAudio{server.base() + "/1.mp3", {{1, 0ms, 1ms}}}));
        QVERIFY(errorAs<HttpTimeoutError>(error).has_value());
        QVERIFY(!QFile::exists(c->files(7, 1).mp3));
    }

    // Unlike a body cut short, a refused status must not leave even a partial file, so the status
    // has to be checked before the file is opened.
    void failedStatusWritesNothing()
    {
        TestHttpServer server;
        HttpAnswer missing;
        missing.status = 404;
        server.on("/1.mp3", missing);
        auto c = cache();
        const auto error = failureWithin(c->save(7, 1, ChapterAudio{server.base() + "/1.mp3", {{1, 0ms, 1ms}}}));
        QCOMPARE(errorText(error), QStringLiteral("HTTP 404"));
        QVERIFY(!QFile::exists(c->files(7, 1).part()));
    }

    // Two saves of one entry at once run one after the other, never into one partial file.
    void overlappingSavesTakeTurns()
    {
        TestHttpServer server;
        HttpAnswer mp3;
        mp3.body = m_mp3;
        mp3.chunkSize = m_mp3.size() / 5 + 1;
        mp3.chunkIntervalMs = 40;
        server.on("/2.mp3", mp3);
        // Two cache objects share one folder, so taking turns cannot rest on state held inside a
        // single cache.
        auto first = cache();
        auto second = cache();
        const ChapterAudio audio{server.base() + "/2.mp3", {{1, 0ms, 1ms}}};
        int hitsWhenFirstEnded = -1;
        // The lambda is a named local because a coroutine reads its captures from the closure,
        // which has to live until the coroutine ends.
        auto run = [&]() -> QCoro::Task<void> {
            co_await first->save(7, 2, audio);
            hitsWhenFirstEnded = server.hits("/2.mp3");
        };
        QCoro::Task<void> a = run();
        // QCoro tasks start running when called, so both saves are under way before the first
        // runTask().
        QCoro::Task<void> b = second->save(7, 2, audio);
        runTask(std::move(a), kBound);
        runTask(std::move(b), kBound);
        // One request by the time the first save ended shows that the second was still waiting;
        // with both running at once the count would be 2.
        QCOMPARE(hitsWhenFirstEnded, 1);
        QCOMPARE(server.hits("/2.mp3"), 2);
        QFile stored(first->files(7, 2).mp3);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), m_mp3);
    }

    // Expiry is "more than 7 days": exactly 7 days is a hit, one microsecond more is deleted.
    void expiresAfterSevenDays_data()
    {
        // The clock stands at 10:00 UTC on 15 December, so the limit falls at 10:00 on 8 December.
        // hit says whether the entry may be used, kept whether its files stay on disk.
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("hit");
        QTest::addColumn<bool>("kept");
        QTest::newRow("exactly 7 days") << "2026-12-08T10:00:00.000Z" << true << true;
        QTest::newRow("7 days and 1 us") << "2026-12-08T09:59:59.999999Z" << false << false;
        // 11:00 at an offset of one hour is 10:00 UTC, the same instant as in the first row, so
        // the offset must be applied.
        QTest::newRow("offset form") << "2026-12-08T11:00:00.000+01:00" << true << true;
        QTest::newRow("future") << "2027-01-01T00:00:00.000Z" << true << true;
        // A date that cannot be read is a miss, but the files stay, since nothing shows that the
        // entry has expired.
        QTest::newRow("not a date") << "yesterday" << false << true;
    }
    void expiresAfterSevenDays()
    {
        QFETCH(QString, saved);
        QFETCH(bool, hit);
        QFETCH(bool, kept);
        m_now = sys_days(2026y / 12 / 15) + 10h;
        writeEntry(3, 4, record(saved));
        auto c = cache();
        // The query itself deletes an expired entry, which is why the files are checked after it.
        QCOMPARE(runTask(c->has(3, 4), kBound), hit);
        QCOMPARE(QFile::exists(c->files(3, 4).mp3), kept);
        QCOMPARE(QFile::exists(c->files(3, 4).json), kept);
    }

    // Records whose spans cannot drive the player are misses, not empty timelines.
    void unusableSpansMiss_data()
    {
        QTest::addColumn<QByteArray>("spans");
        QTest::newRow("empty") << QByteArray("[]");
        QTest::newRow("starts go back") << QByteArray("[[1,1000,2000],[2,500,900]]");
        QTest::newRow("ayahs out of order") << QByteArray("[[2,0,1000],[1,1000,2000]]");
        QTest::newRow("not integers") << QByteArray("[[1,\"0\",1000]]");
        QTest::newRow("short span") << QByteArray("[[1,0]]");
    }
    void unusableSpansMiss()
    {
        QFETCH(QByteArray, spans);
        m_now = sys_days(2026y / 12 / 15) + 10h;
        // Saved one hour before the clock's time, so a miss comes from the spans and not from the
        // age.
        writeEntry(3, 5, record("2026-12-15T09:00:00.000Z", spans));
        auto c = cache();
        QVERIFY(!runTask(c->get(3, 5), kBound));
    }

    // The purge deletes expired entries only, looks only at integer-named
    // entries, and reads them away from the interface thread.
    void purgeDeletesOnlyExpired()
    {
        m_now = sys_days(2026y / 12 / 15) + 10h;
        // This entry is two weeks old and the next one under two days, so in folder 1 the purge
        // has to take one and leave the other.
        writeEntry(1, 1, record("2026-12-01T00:00:00.000Z"));
        writeEntry(1, 2, record("2026-12-14T00:00:00.000Z"));
        writeEntry(2, 3, record("2026-12-01T00:00:00.000Z"));
        // Odd names and lone files stay as they are.
        QDir().mkpath(audioRoot() + "/x");
        QFile(audioRoot() + "/x/1.json").copy(audioRoot() + "/x/1.json");
        // The copies carry the expired date, so the purge would delete them if it went by the
        // record and not by the name.
        QFile::copy(audioRoot() + "/1/1.json", audioRoot() + "/x/1.json");
        QFile::copy(audioRoot() + "/1/1.mp3", audioRoot() + "/x/1.mp3");
        QFile::copy(audioRoot() + "/1/1.json", audioRoot() + "/1/old.json");
        QFile::copy(audioRoot() + "/1/1.json", audioRoot() + "/1/9.json");  // record without MP3
        QFile::copy(audioRoot() + "/1/1.mp3", audioRoot() + "/1/8.mp3");    // MP3 without record
        // The records are read on a pool thread: the clock tells where it is asked.
        const QString support = m_dir.path() + "/support";
        // Shared pointers keep the set and the mutex alive as long as the clock lambda, which may
        // be called from several pool threads at once.
        auto readOn = std::make_shared<QSet<QThread*>>();
        auto mutex = std::make_shared<QMutex>();
        // A copy, so that the pool threads do not read m_now, which belongs to the test thread.
        const system_clock::time_point now = m_now;
        auto c = std::make_shared<AudioCache>([support] { return support; },
                                              [readOn, mutex, now] {
                                                  const QMutexLocker lock(mutex.get());
                                                  readOn->insert(QThread::currentThread());
                                                  return now;
                                              },
                                              std::make_shared<HttpClient>());
        runTask(c->purgeExpired(), kBound);
        // Without this check the next one would also pass if the clock had not been asked at all.
        QVERIFY(!readOn->isEmpty());
        QVERIFY(!readOn->contains(QThread::currentThread()));
        QVERIFY(!QFile::exists(audioRoot() + "/1/1.mp3"));
        QVERIFY(!QFile::exists(audioRoot() + "/1/1.json"));
        QVERIFY(!QFile::exists(audioRoot() + "/2/3.json"));
        QVERIFY(QFile::exists(audioRoot() + "/1/2.mp3"));
        QVERIFY(QFile::exists(audioRoot() + "/x/1.json"));
        QVERIFY(QFile::exists(audioRoot() + "/1/old.json"));
        QVERIFY(QFile::exists(audioRoot() + "/1/9.json"));
        QVERIFY(QFile::exists(audioRoot() + "/1/8.mp3"));
    }

    void clearAllRemovesTheFolder()
    {
        // init() has removed the folder, so the first call finds nothing and has to succeed
        // anyway.
        auto c = cache();
        runTask(c->clearAll(), kBound);  // nothing there: no failure
        writeEntry(1, 1, record("2026-12-14T00:00:00.000Z"));
        runTask(c->clearAll(), kBound);
        QVERIFY(!QDir(audioRoot()).exists());
    }

    void savedIsWrittenToTheMicrosecond()
    {
        // Without a finer part the fraction has three digits; 6789 microseconds need six and are
        // padded to 006789. parseSaved() must return the same instant, or an entry could expire
        // early or late.
        QCOMPARE(AudioCache::formatSaved(sys_days(2026y / 1 / 2) + 3h + 4min + 5s),
                 QStringLiteral("2026-01-02T03:04:05.000Z"));
        QCOMPARE(AudioCache::formatSaved(sys_days(2026y / 1 / 2) + 3h + 4min + 5s + 6789us),
                 QStringLiteral("2026-01-02T03:04:05.006789Z"));
        const auto parsed = AudioCache::parseSaved("2026-01-02T03:04:05.006789Z");
        QVERIFY(parsed);
        QCOMPARE(*parsed, sys_days(2026y / 1 / 2) + 3h + 4min + 5s + 6789us);
    }

    // A cached chapter is answered without a request; a fetched one is not saved.
    void cachingRemoteAsksTheCacheFirst()
    {
        TestHttpServer server;
        HttpAnswer answer;
        answer.body = chapterAnswer(5, "https://cdn.example/5.mp3");
        server.on("/api/qf.php", answer);
        m_now = sys_days(2026y / 12 / 15) + 10h;
        // Surah 4 is cached and 5 is not. The server's answer carries the keys of surah 5, so a
        // request for 4 would fail as well as be counted.
        writeEntry(7, 4, record("2026-12-14T00:00:00.000Z"));
        auto c = cache();
        CachingRecitationRemote remote(
            std::make_shared<HttpRecitationRemote>(std::make_shared<HttpClient>(), server.url("/api/qf.php")), c);
        const ChapterAudio cached = runTask(remote.chapter(7, 4), kBound);
        QVERIFY(cached.isCached());
        QCOMPARE(server.requests().size(), 0);
        const ChapterAudio fetched = runTask(remote.chapter(7, 5), kBound);
        QCOMPARE(fetched.audioUrl, QStringLiteral("https://cdn.example/5.mp3"));
        QCOMPARE(server.requests().size(), 1);
        // Fetching does not fill the cache; an entry comes from an explicit save().
        QVERIFY(!QFile::exists(c->files(7, 5).json));
    }
};

// No widgets are used here, so a core application is enough, and the tests run without a display.
QTEST_GUILESS_MAIN(RecitationServiceTest)
#include "test_recitation_service.moc"
