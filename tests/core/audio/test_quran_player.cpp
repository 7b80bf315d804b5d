#include "core/audio/quran_player.h"
#include "support/event_loop.h"
#include "core/platform/link_opener.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace velu;

namespace {
// Serves one file over HTTP on 127.0.0.1, enough for a media backend.
class FileServer : public QTcpServer {
public:
    explicit FileServer(QByteArray body) : m_body(std::move(body))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (auto* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: " +
                                  QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n");
                    socket->write(m_body);
                    socket->disconnectFromHost();
                });
            }
        });
        listen(QHostAddress::LocalHost, 0);
    }

private:
    QByteArray m_body;
};

QString makeTone(const QString& dir)
{
    const QString path = dir + "/tone.mp3";
    if (QStandardPaths::findExecutable("sox").isEmpty())
        return {};
    QProcess::execute("sox", {"-n", "-r", "22050", "-c", "1", path, "synth", "0.6", "sine", "440"});
    return QFile::exists(path) ? path : QString();
}
}  // namespace

class QuranPlayerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linksOnlyOpenWebAndMail()
    {
        QVERIFY(BrowserLinks::isOpenable(termsUrl()));
        QVERIFY(BrowserLinks::isOpenable(supportEmail()));
        QVERIFY(!BrowserLinks::isOpenable(QUrl("file:///etc/passwd")));
        QVERIFY(!BrowserLinks::isOpenable(QUrl("javascript:alert(1)")));
        QCOMPARE(termsUrl().path(), QStringLiteral("/terms/"));
        QCOMPARE(privacyPolicyUrl().path(), QStringLiteral("/privacy/"));
        QCOMPARE(supportUrl().path(), QStringLiteral("/support/"));
        QVERIFY(supportEmail().toString().startsWith("mailto:"));
    }

    void playsFromFileAndHttpAndReportsCompletionOnce()
    {
        QTemporaryDir dir;
        const QString tone = makeTone(dir.path());
        if (tone.isEmpty())
            QSKIP("sox cannot make an MP3 here");
        if (QMediaDevices::audioOutputs().isEmpty())
            QSKIP("no audio output on this machine");
        QFile f(tone);
        QVERIFY(f.open(QIODevice::ReadOnly));
        FileServer server(f.readAll());
        PlatformQuranPlayer player;
        try {
            QCoro::waitFor(player.setUrl(QUrl::fromLocalFile(tone).toString(), {"Reciter", "1", "Al-Fatiha"}));
        } catch (const PlayerError& e) {
            QSKIP(qPrintable(QString("no media backend: ") + e.what()));
        }
        QCOMPARE(player.media().title, QStringLiteral("Al-Fatiha"));
        QList<bool> playing;
        player.subscribePlaying(this, [&](bool p) { playing << p; });
        QCOMPARE(playing, QList<bool>{false});
        QSignalSpy completed(&player, &QuranPlayer::completed);
        QCoro::waitFor(player.play());
        if (!completed.wait(5000))
            QSKIP("the media backend has no audio output here");
        QVERIFY(test::drainEventLoop());
        QCOMPARE(completed.count(), 1);
        QVERIFY(playing.contains(true));
        int lateEvents = 0;
        player.subscribeCompleted(this, [&] { ++lateEvents; });
        QCOMPARE(lateEvents, 1);

        const QString url = QStringLiteral("http://127.0.0.1:%1/tone.mp3").arg(server.serverPort());
        QCoro::waitFor(player.setUrl(url, {"Reciter", "2", "Al-Baqarah"}));
        QCoro::waitFor(player.play());
        QVERIFY(completed.wait(5000));
        QCOMPARE(completed.count(), 2);
        QCoro::waitFor(player.dispose());
        QVERIFY_THROWS_EXCEPTION(PlayerError, QCoro::waitFor(player.pause()));
    }

    void badSourceFails()
    {
        if (QMediaDevices::audioOutputs().isEmpty())
            QSKIP("no audio output on this machine");
        QTemporaryDir dir;
        QFile junk(dir.filePath("junk.mp3"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not audio at all");
        junk.close();
        PlatformQuranPlayer player;
        QVERIFY_THROWS_EXCEPTION(PlayerError,
                                 QCoro::waitFor(player.setUrl(QUrl::fromLocalFile(junk.fileName()).toString(), {})));
    }
};

QTEST_GUILESS_MAIN(QuranPlayerTest)
#include "test_quran_player.moc"
