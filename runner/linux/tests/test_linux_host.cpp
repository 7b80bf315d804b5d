#include "host_window.h"
#include "single_instance.h"
#include "velu_host_plugins.h"

#include "core/platform/method_channel.h"
#include "core/platform/standard_folders.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

#include "support/notification_server.h"
#include "support/run_task.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace {

// The program of the bundle, started as a person starts it.
void startProgram(QProcess& process)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(VELU_BUNDLE_DIR "/lib"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VELU_BUNDLE_DIR "/zelvaro"), {});
}

// Whether the copy guarding `folder` answers a later start from its event
// loop (which turns once its window is open): it takes the connection and
// closes it. Plain POSIX, as a later start asks.
bool answersFromItsLoop(const QString& folder)
{
    const QByteArray path = QFile::encodeName(velu::host::SingleInstance::socketPath(folder));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    bool answered = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
        pollfd wait{fd, POLLIN, 0};
        char byte = 0;
        answered = ::poll(&wait, 1, 200) == 1 && ::read(fd, &byte, 1) == 0;
    }
    ::close(fd);
    return answered;
}

// A socket file as a copy that crashed leaves it: bound, never unlinked.
bool leaveDeadSocket(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

// How long a start took to answer with no lock file: what the others may take, and a little more.
qint64 s_normalStartMs = -1;

// The bundle's layout with the application library this test links: the
// engine then starts the same copy of the application the test reads.
velu::engine::EngineProject bundleProject()
{
    auto project = velu::engine::EngineProject::forDataFolder(VELU_BUNDLE_DIR "/data", '/');
    project.appLibraryPath = VELU_APP_LIBRARY;
    return project;
}

}  // namespace

class TestLinuxHost : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowIsShownAtTheFirstFrame()
    {
        velu::host::EngineWindow window(bundleProject());
        QVERIFY(window.open(QStringLiteral("Zelvaro"), QPoint(10, 10), QSize(1280, 720)));
        QWidget* frame = window.window();
        QVERIFY(frame);
        QVERIFY(!frame->isVisible());
        QCOMPARE(frame->windowTitle(), QStringLiteral("Zelvaro"));
        QTRY_VERIFY(frame->isVisible());
        const double scale = VeluDesktopGetDpiForMonitor(nullptr) / 96.0;
        QCOMPARE(frame->size(), QSize(int(1280 * scale), int(720 * scale)));

        auto* view = frame->findChild<QWidget*>(QStringLiteral("velu-view"));
        QVERIFY(view);
        QCOMPARE(view->parentWidget(), frame);
        QCOMPARE(view->geometry(), frame->contentsRect());
    }

    void pluginsAnswerTheApplicationsChannels()
    {
        velu::host::EngineWindow window(bundleProject());
        QVERIFY(window.open(QStringLiteral("Zelvaro"), QPoint(10, 10), QSize(320, 200)));
        velu::MethodChannel timeZone(QStringLiteral(VELU_TIME_ZONE_CHANNEL));
        QCOMPARE(velu::test::runTask(timeZone.invoke(QStringLiteral("localTimezone"))).toString(),
                 QString::fromUtf8(QTimeZone::systemTimeZoneId()));

        velu::MethodChannel links(QStringLiteral(VELU_LINKS_CHANNEL));
        QVERIFY_THROWS_EXCEPTION(
            velu::PlatformException,
            velu::test::runTask(links.invoke(
                QStringLiteral("open"), QVariantMap{{QStringLiteral("url"), QStringLiteral("file:///etc/passwd")}})));
        // A shared picture becomes a file of its own name; anything else is refused.
        QByteArray png;
        {
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(Qt::darkGreen);
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(image.save(&buffer, "PNG"));
        }
        velu::MethodChannel share(QStringLiteral(VELU_SHARE_CHANNEL));
        QVariantMap picture{{QStringLiteral("bytes"), QString::fromLatin1(png.toBase64())},
                            {QStringLiteral("fileName"), QStringLiteral("zelvaro-ayah-1-7.png")},
                            {QStringLiteral("mimeType"), QStringLiteral("image/png")}};
        const QString path = velu::test::runTask(share.invoke(QStringLiteral("sharePng"), picture)).toString();
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("zelvaro-ayah-1-7.png"));
        QVERIFY(path.startsWith(QDir::tempPath()));
        QFile shared(path);
        QVERIFY(shared.open(QIODevice::ReadOnly));
        QCOMPARE(shared.readAll(), png);
        picture[QStringLiteral("fileName")] = QStringLiteral("../escape.png");
        QVERIFY_THROWS_EXCEPTION(velu::PlatformException,
                                 velu::test::runTask(share.invoke(QStringLiteral("sharePng"), picture)));
        picture[QStringLiteral("fileName")] = QStringLiteral("x.png");
        picture[QStringLiteral("bytes")] = QString::fromLatin1(QByteArray("not a picture").toBase64());
        QVERIFY_THROWS_EXCEPTION(velu::PlatformException,
                                 velu::test::runTask(share.invoke(QStringLiteral("sharePng"), picture)));

        // Nothing answers the chime channel; callers swallow this.
        velu::MethodChannel chime(QStringLiteral("app.velu/chime"));
        QVERIFY_THROWS_EXCEPTION(velu::MissingPluginException,
                                 velu::test::runTask(chime.invoke(QStringLiteral("play"), QStringLiteral("item"))));
    }

    void closingEndsTheLoopWithCodeZero()
    {
        auto window = std::make_unique<velu::host::EngineWindow>(bundleProject());
        QVERIFY(window->open(QStringLiteral("Zelvaro"), QPoint(10, 10), QSize(320, 200)));
        window->setQuitWhenClosed(true);
        QPointer<QWidget> frame = window->window();
        QPointer<QWidget> view = frame->findChild<QWidget*>(QStringLiteral("velu-view"));
        QTimer::singleShot(0, frame, [frame] {
            QTRY_VERIFY(frame->isVisible());
            frame->close();
        });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!view);  // the engine stopped with the window
        QVERIFY(!window->window());
    }

    void failedViewMakesNoWindow()
    {
        auto project = bundleProject();
        project.appLibraryPath = VELU_BUNDLE_DIR "/data/missing.so";
        velu::host::EngineWindow window(project);
        QVERIFY(!window.open(QStringLiteral("Zelvaro"), QPoint(10, 10), QSize(320, 200)));
        QTest::qWait(20);
        QVERIFY(!window.window() || !window.window()->isVisible());
    }

    // A second start on the account while a copy runs: it ends with code 0
    // before it starts the engine, and the running copy is asked for its
    // window. The lock is the application's own support folder.
    void secondStartBringsTheFirstForwardAndEnds()
    {
        const QString folder = velu::host::SingleInstance::dataFolder();
        QCOMPARE(folder, velu::standardFolders().applicationSupport);
        int asked = 0;
        {
            velu::host::SingleInstance first;
            QVERIFY(first.acquire(folder));
            QVERIFY(first.listen([&asked] { ++asked; }));
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(VELU_BUNDLE_DIR "/lib"));
            // The first answers while the second runs, as a running copy does
            // (its event loop turns): a start closed on before it has said
            // its word still ends as asked.
            for (int start = 1; start <= 5; ++start) {
                QProcess second;
                second.setProcessEnvironment(env);
                second.start(QStringLiteral(VELU_BUNDLE_DIR "/zelvaro"), {});
                // Each event handled as it comes, as the running copy's loop does.
                QTimer tick;
                tick.start(100);
                const QDeadlineTimer deadline(30000);
                while (second.state() != QProcess::NotRunning && !deadline.hasExpired())
                    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
                QCOMPARE(second.state(), QProcess::NotRunning);
                QCOMPARE(second.exitStatus(), QProcess::NormalExit);
                QCOMPARE(second.exitCode(), 0);
                QTRY_COMPARE(asked, start);
            }
            QVERIFY(!velu::host::SingleInstance().acquire(folder));
            QTRY_COMPARE(asked, 6);
        }
        // Once the first copy has gone, a start runs.
        velu::host::SingleInstance next;
        QVERIFY(next.acquire(folder));
    }

    // What a crashed copy, a power cut, a restored backup or a home shared
    // between machines leaves in the data folder, with no copy running: the
    // start takes the lock over and opens its window in a normal start's time.
    void leftoverLockIsTakenOver_data()
    {
        QTest::addColumn<QByteArray>("lock");
        QTest::addColumn<bool>("deadSocket");
        QTest::newRow("no lock (the normal start)") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray("") << false;
        QTest::newRow("garbage") << QByteArray("\x01\xfe not a lock \xff\n\n\n") << true;
        QTest::newRow("another machine's") << QByteArray("4242\nzelvaro\nanother-machine\n") << true;
        QTest::newRow("a dead pid") << QByteArray("dead") << true;
        QTest::newRow("a live unrelated pid") << QByteArray("live") << false;
    }

    void leftoverLockIsTakenOver()
    {
        QFETCH(QByteArray, lock);
        QFETCH(bool, deadSocket);
        const QString folder = velu::host::SingleInstance::dataFolder();
        QVERIFY(QDir().mkpath(folder));
        const QString lockPath = QDir(folder).filePath(QStringLiteral("instance.lock"));
        QFile::remove(lockPath);
        QFile::remove(velu::host::SingleInstance::socketPath(folder));
        QProcess unrelated;
        if (lock == "dead" || lock == "live") {
            unrelated.start(QStringLiteral("sleep"), {lock == "dead" ? QStringLiteral("0") : QStringLiteral("60")});
            QVERIFY(unrelated.waitForStarted());
            const qint64 pid = unrelated.processId();
            if (lock == "dead")
                QVERIFY(unrelated.waitForFinished());
            lock = QByteArray::number(pid) + "\nzelvaro\n" + QSysInfo::machineHostName().toUtf8() + "\n";
        }
        if (!lock.isNull()) {
            QFile file(lockPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(lock), lock.size());
        }
        if (deadSocket)
            QVERIFY(leaveDeadSocket(velu::host::SingleInstance::socketPath(folder)));

        QProcess start;
        QElapsedTimer took;
        took.start();
        startProgram(start);
        QVERIFY(start.waitForStarted());
        const QDeadlineTimer deadline(30000);
        while (!answersFromItsLoop(folder) && start.state() == QProcess::Running && !deadline.hasExpired())
            QTest::qWait(50);
        const qint64 ms = took.elapsed();
        QVERIFY2(start.state() == QProcess::Running, start.readAllStandardError().constData());
        QVERIFY2(!deadline.hasExpired(), "the start never answered");
        // The lock is the new copy's now: a later start finds it held.
        QVERIFY(!velu::host::SingleInstance().acquire(folder));
        if (s_normalStartMs < 0)
            s_normalStartMs = ms;
        else
            QVERIFY2(ms < s_normalStartMs + 3000,
                     qPrintable(QStringLiteral("%1 ms against %2 ms").arg(ms).arg(s_normalStartMs)));
        start.terminate();
        QVERIFY(start.waitForFinished(10000));
        unrelated.kill();
        unrelated.waitForFinished();
    }

    // The window asked for comes back from the task bar, raised.
    void bringingToFrontRestoresTheWindow()
    {
        velu::host::EngineWindow window(bundleProject());
        QVERIFY(window.open(QStringLiteral("Zelvaro"), QPoint(10, 10), QSize(320, 200)));
        QTRY_VERIFY(window.window()->isVisible());
        window.window()->showMinimized();
        window.bringToFront();
        QTRY_VERIFY(!window.window()->isMinimized());
        QVERIFY(window.window()->isVisible());
    }

    void programWithoutItsDataExitsWithOne()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString program = dir.filePath(QStringLiteral("zelvaro"));
        QVERIFY(QFile::copy(QStringLiteral(VELU_BUNDLE_DIR "/zelvaro"), program));
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(VELU_BUNDLE_DIR "/lib"));
        process.setProcessEnvironment(env);
        process.start(program, {});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardError().contains("application library"));
    }
};

int main(int argc, char** argv)
{
    // The application the engine starts keeps its files here, never in the real folders.
    QTemporaryDir folders;
    qputenv("VELU_FOLDERS_ROOT", folders.path().toUtf8());
    qputenv("TMPDIR", folders.path().toUtf8());  // shared pictures land here too
    VeluDesktopGetDpiForMonitor(nullptr);        // the engine makes the QApplication
    // The application connects to the session bus as it starts: a bus of its own,
    // so it never autolaunches one, which can outlast the test and its exit.
    velu::test::TestSessionBus bus;
    if (!bus.start()) {
        qCritical("%s", qPrintable(bus.error()));
        return 3;
    }
    TestLinuxHost test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_linux_host.moc"
