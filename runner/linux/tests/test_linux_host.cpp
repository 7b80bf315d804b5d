#include "host_window.h"
#include "single_instance.h"
#include "velu_host_plugins.h"

#include "core/platform/method_channel.h"
#include "core/platform/standard_folders.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

#include "support/notification_server.h"
#include "support/run_task.h"

#include <memory>

namespace {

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
