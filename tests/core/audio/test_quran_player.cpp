/*
 * Plays short generated tones through a real PlatformQuranPlayer, from a local file and from an
 * HTTP server inside the test, and checks completion, seeking and failure to load. initTestCase
 * comes first and makes the tone that the playback test reads through m_tone, while the seek and
 * bad-source tests prepare their own sources. Tasks of the player are run to their end by runTask.
 * The end of the sound is a separate event, awaited with a signal spy after play() has returned.
 */
#include "core/audio/quran_player.h"
#include "core/platform/link_opener.h"
#include "support/http_server.h"
#include "support/recitation_service.h"
#include "support/run_task.h"
#include "support/sound_server.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velu;
using namespace velu::test;
using namespace std::chrono_literals;

namespace {
// Every wait on media has a bound well inside the test's own time-out.
constexpr auto kMediaBound = 30s;

// Has sox synthesise a mono 440 Hz sine with no input file ("-n"). Success is judged by the file
// being there, and an empty string tells the caller there is none. The name is fixed, so a second
// tone in the same directory would replace the first.
QString makeTone(const QString& dir, const QString& seconds = QStringLiteral("0.6"))
{
    const QString path = dir + "/tone.mp3";
    QProcess::execute("sox", {"-n", "-r", "22050", "-c", "1", path, "synth", seconds, "sine", "440"});
    return QFile::exists(path) ? path : QString();
}
}  // namespace

class QuranPlayerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this slot before the others and runs none of them if a check here fails, so
    // they can rely on m_tone.
    void initTestCase()
    {
        VELU_REQUIRE_SOUND_SERVER(m_sound);
        VELU_REQUIRE_SOX();
        QVERIFY2(!QMediaDevices::audioOutputs().isEmpty(), "the sound server shows no output");
        QVERIFY(m_dir.isValid());
        m_tone = makeTone(m_dir.path());
        QVERIFY(!m_tone.isEmpty());
    }

    void linksOnlyOpenWebAndMail()
    {
        QVERIFY(BrowserLinks::isOpenable(termsUrl()));
        QVERIFY(BrowserLinks::isOpenable(supportEmail()));
        QVERIFY(!BrowserLinks::isOpenable(QUrl("file:///etc/passwd")));
        QVERIFY(!BrowserLinks::isOpenable(QUrl("javascript:alert(1)")));
        // Refused, so the caller can say the link did not open.
        QVERIFY(!BrowserLinks().open(QUrl("file:///etc/passwd")));
        // Only the paths are compared, so these checks do not depend on the host.
        QCOMPARE(termsUrl().path(), QStringLiteral("/terms/"));
        QCOMPARE(privacyPolicyUrl().path(), QStringLiteral("/privacy/"));
        QCOMPARE(supportUrl().path(), QStringLiteral("/support/"));
        QVERIFY(supportEmail().toString().startsWith("mailto:"));
    }

    // A file and the same MP3 over HTTP both play to their end, each completion once;
    // the same source set again after its end plays again.
    void playsFromFileAndHttpAndReportsCompletionOnce()
    {
        QFile f(m_tone);
        QVERIFY(f.open(QIODevice::ReadOnly));
        TestHttpServer server;
        HttpAnswer mp3;
        mp3.body = f.readAll();
        mp3.contentType = "audio/mpeg";
        server.on("/tone.mp3", mp3);

        PlatformQuranPlayer player;
        runTask(player.setUrl(QUrl::fromLocalFile(m_tone).toString(), {"Reciter", "1", "Al-Fatiha"}), kMediaBound);
        QCOMPARE(player.media().title, QStringLiteral("Al-Fatiha"));
        QList<bool> playing;
        // Subscribing calls back at once with the present state, so the list holds one false
        // before anything plays.
        player.subscribePlaying(this, [&](bool p) { playing << p; });
        QCOMPARE(playing, QList<bool>{false});
        QSignalSpy completed(&player, &QuranPlayer::completed);
        QSignalSpy positions(&player, &QuranPlayer::positionChanged);
        runTask(player.play(), kMediaBound);
        // wait() only counts a signal that arrives while it waits, so the tone has to outlast the
        // play() task.
        QVERIFY(completed.wait(int(std::chrono::milliseconds(kMediaBound).count())));
        QVERIFY(playing.contains(true));
        QVERIFY(!positions.isEmpty());
        // The playing state may drop a little after completed arrives, so it is polled instead of
        // read once.
        QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 5000);
        QCOMPARE(completed.count(), 1);
        int lateEvents = 0;
        // A subscriber that comes after the end is still told, and during the call itself: the
        // count is checked with no turn of the event loop in between.
        player.subscribeCompleted(this, [&] { ++lateEvents; });
        QCOMPARE(lateEvents, 1);

        // Setting the source again must clear the completed state, even for the same URL. The spy
        // is not cleared, so its count runs on: 1, then 2 here, then 3 after the HTTP source.
        runTask(player.setUrl(QUrl::fromLocalFile(m_tone).toString(), {"Reciter", "1", "Al-Fatiha"}), kMediaBound);
        QVERIFY(!player.isCompleted());
        runTask(player.play(), kMediaBound);
        QVERIFY(completed.wait(int(std::chrono::milliseconds(kMediaBound).count())));
        QCOMPARE(completed.count(), 2);

        const QString url = server.base() + "/tone.mp3";
        runTask(player.setUrl(url, {"Reciter", "2", "Al-Baqarah"}), kMediaBound);
        // A player may fetch one file in several requests, so only a lower bound is checked.
        QVERIFY(server.hits("/tone.mp3") >= 1);
        runTask(player.play(), kMediaBound);
        QVERIFY(completed.wait(int(std::chrono::milliseconds(kMediaBound).count())));
        QCOMPARE(completed.count(), 3);

        runTask(player.dispose(), kMediaBound);
        // After dispose() a call fails through its task, where failureOf picks the error up.
        QVERIFY(failureOf(player.pause()) != nullptr);
        QVERIFY(errorAs<PlayerError>(failureOf(player.seek(0ms))).has_value());
    }

    // A seek on a loaded HTTP source moves the reported position there.
    void seeksWithinAnHttpSource()
    {
        // A directory of its own keeps this tone from replacing the shared one. Three seconds
        // leave sound to play after the seek to 1500 ms; the default 0.6 s would end before that
        // point.
        QTemporaryDir dir;
        const QString longTone = makeTone(dir.path(), QStringLiteral("3"));
        QFile f(longTone);
        QVERIFY(f.open(QIODevice::ReadOnly));
        TestHttpServer server;
        HttpAnswer mp3;
        mp3.body = f.readAll();
        mp3.contentType = "audio/mpeg";
        server.on("/long.mp3", mp3);
        PlatformQuranPlayer player;
        runTask(player.setUrl(server.base() + "/long.mp3", {}), kMediaBound);
        runTask(player.seek(1500ms), kMediaBound);
        // Made after the seek, so only positions reported from here on count. last().first() is
        // the argument of the newest signal, in milliseconds.
        QSignalSpy positions(&player, &QuranPlayer::positionChanged);
        runTask(player.play(), kMediaBound);
        QTRY_VERIFY_WITH_TIMEOUT(!positions.isEmpty() && positions.last().first().toLongLong() >= 1500, 10000);
        runTask(player.stop(), kMediaBound);
        QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 5000);
    }

    // What cannot load fails, within the load bound, instead of waiting for ever.
    void badSourcesFail_data()
    {
        // Rows carry just a kind, because the URLs depend on a directory and a server that are
        // made anew for each row.
        QTest::addColumn<QString>("kind");
        QTest::newRow("not audio") << "junk";
        QTest::newRow("http 404") << "missing";
        QTest::newRow("no server") << "closed";
    }
    void badSourcesFail()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        TestHttpServer server;
        QString url;
        if (kind == "junk") {
            QFile junk(dir.filePath("junk.mp3"));
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write("not audio at all");
            junk.close();
            url = QUrl::fromLocalFile(junk.fileName()).toString();
        } else if (kind == "missing") {
            url = server.base() + "/missing.mp3";
        } else {
            url = server.base() + "/gone.mp3";
            // The address is read while the server still runs; closing it afterwards leaves a URL
            // with nobody listening behind it.
            server.close();
        }
        PlatformQuranPlayer player;
        // The failure must come from setUrl itself, without play() being called.
        const auto error = failureOf(player.setUrl(url, {}));
        QVERIFY(errorAs<PlayerError>(error).has_value());
    }

private:
    TestSoundServer m_sound;
    // Keeps the tone on disk for the whole run; QTemporaryDir removes it when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    QString m_tone;
};

QTEST_GUILESS_MAIN(QuranPlayerTest)
#include "test_quran_player.moc"
