/*
 * Drives the engine through its C++ client and its C functions against a real application library,
 * using Qt Test. Apart from the symbol check, the tests build a ViewController on bundleProject()
 * and look at what the start produced: the widget tree, frames, registrars and method channels.
 * The application entry runs inside the test process, so the tests can reach its widgets and its
 * channel table directly. For that reason main sets the environment, obtains the QApplication and
 * starts a session bus before the first slot runs.
 */
#include "velu_engine_client.h"

#include "core/platform/method_channel.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLibrary>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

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
    // The second argument holds a space on purpose: the engine gives the entry one argv element
    // per argument, so it must arrive unsplit.
    project.entryArguments = {"a", "b c"};
    return project;
}

struct ReplyRecord {
    int calls = 0;
    int status = -1;
    QByteArray payload;
};

// The context pointer is the ReplyRecord given to the invoke call. The payload is copied because
// echoHandler's buffer dies as soon as it returns, and a null payload, which comes with "not
// implemented", is stored as an empty array.
void recordReply(void* context, int status, const char* payload)
{
    auto* record = static_cast<ReplyRecord*>(context);
    ++record->calls;
    record->status = status;
    record->payload = payload ? QByteArray(payload) : QByteArray();
}

// Arguments are already JSON text and go in unquoted: method m with [1,2] gives
// {"method":"m","arguments":[1,2]}. The method name is not escaped, so callers must use plain
// names. The reply is made before the handler returns, while the local buffer is still alive.
void echoHandler(const char* method, const char* arguments, VeluMethodReply reply, void* context, void*)
{
    const QByteArray payload = QByteArray("{\"method\":\"") + method + "\",\"arguments\":" + arguments + "}";
    reply(context, VELU_METHOD_SUCCESS, payload.constData());
}

class FontChangeCounter : public QObject {
public:
    int changes = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ApplicationFontChange)
            ++changes;
        // Returning false lets the event go on to the watched widget, so counting does not change
        // its behaviour.
        return false;
    }
};

}  // namespace

class TestEngine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void viewCarriesTheApplicationRoot()
    {
        velu::engine::ViewController controller(640, 480, bundleProject());
        QVERIFY(controller.engine());
        QVERIFY(controller.view());
        // The cast needs the QWidget itself; VeluViewGetNativeWindow returns that everywhere but
        // on Windows, where it returns the window id.
        auto* view = static_cast<QWidget*>(controller.nativeView());
        QVERIFY(view);
        QCOMPARE(view->size(), QSize(640, 480));
        // The temporary or real root: whatever the entry returned fills the view.
        QCOMPARE(view->layout()->count(), 1);
        QVERIFY(view->layout()->itemAt(0)->widget());
    }

    // Neither the view nor the root is a stop of Tab: only the application's
    // named controls are.
    void rootTakesNoTabStop()
    {
        velu::engine::ViewController controller(640, 480, bundleProject());
        auto* view = static_cast<QWidget*>(controller.nativeView());
        QVERIFY(view);
        QWidget* root = view->layout()->itemAt(0)->widget();
        QVERIFY(root);
        QCOMPARE(view->focusProxy(), root);
        // The mask also rejects StrongFocus and WheelFocus, which include the TabFocus bit; focus
        // by click alone would pass.
        QVERIFY(!(view->focusPolicy() & Qt::TabFocus));
        QVERIFY(!(root->focusPolicy() & Qt::TabFocus));
    }

    void applicationIsBuiltByTheFirstFrame()
    {
        velu::engine::ViewController controller(640, 480, bundleProject());
        auto* view = static_cast<QWidget*>(controller.nativeView());
        // The view is hidden, so this activates the layout and delivers pending layout requests
        // instead of painting. The application's widget must exist once it returns, without a turn
        // of the event loop.
        controller.forceRedraw();
        auto* app = view->findChild<QWidget*>(QStringLiteral("velu-app"));
        QVERIFY(app);
        // findChild would also accept a descendant that is a window of its own; this check rules
        // that out.
        QCOMPARE(app->window(), view);
    }

    void failedStartGivesNoController_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("entry");
        // The empty entry name selects the default entry, but loading fails before any entry is
        // looked up. The next row loads the library and fails at the lookup.
        QTest::newRow("missing library") << QStringLiteral(VELU_BUNDLE_DIR "/data/none.so") << QString();
        QTest::newRow("missing entry") << QStringLiteral(VELU_APP_LIBRARY) << QStringLiteral("nope");
    }

    void failedStartGivesNoController()
    {
        QFETCH(QString, library);
        QFETCH(QString, entry);
        auto project = bundleProject();
        project.appLibraryPath = library.toStdString();
        project.entryName = entry.toStdString();
        velu::engine::ViewController controller(100, 100, project);
        QVERIFY(!controller.engine());
        QVERIFY(!controller.view());
    }

    void destroyingTheControllerDeletesTheView()
    {
        auto controller = std::make_unique<velu::engine::ViewController>(100, 100, bundleProject());
        // QPointer turns null when its widget is deleted, so it can still be read after the reset.
        QPointer<QWidget> view = static_cast<QWidget*>(controller->nativeView());
        QVERIFY(view);
        controller.reset();
        QVERIFY(!view);
    }

    void nextFrameCallbackFiresOnceWhileHidden()
    {
        velu::engine::ViewController controller(200, 100, bundleProject());
        int frames = 0;
        VeluEngineSetNextFrameCallback(
            controller.engine(), [](void* count) { ++*static_cast<int*>(count); }, &frames);
        QCOMPARE(frames, 0);  // never from inside the request
        // The request only queues a zero-delay timer, so the callback needs the event loop, which
        // this macro runs while it waits.
        QTRY_COMPARE(frames, 1);
        // Keeps processing events so that a wrongly repeated callback would have time to show up.
        QTest::qWait(50);
        QCOMPARE(frames, 1);
    }

    void registrarPerPluginName()
    {
        velu::engine::ViewController controller(100, 100, bundleProject());
        VeluPluginRegistrarRef first = VeluEngineGetPluginRegistrar(controller.engine(), "TimeZonePlugin");
        QVERIFY(first);
        // Registrars are stored per engine under their name, so asking again returns the same
        // pointer rather than a new object.
        QCOMPARE(VeluEngineGetPluginRegistrar(controller.engine(), "TimeZonePlugin"), first);
        QVERIFY(VeluEngineGetPluginRegistrar(controller.engine(), "LinkOpenerPlugin") != first);
        QVERIFY(VeluPluginRegistrarGetMessenger(first));
        QCOMPARE(VeluPluginRegistrarGetView(first), controller.view());
    }

    void channelWithoutHandlerIsNotImplemented()
    {
        velu::engine::ViewController controller(100, 100, bundleProject());
        VeluMessengerRef messenger =
            VeluPluginRegistrarGetMessenger(VeluEngineGetPluginRegistrar(controller.engine(), "SharePlugin"));
        ReplyRecord record;
        // The reply arrives before this call returns, so the record can be checked at once.
        // Arguments are JSON, hence the inner quotes around the string.
        VeluMessengerInvokeMethod(messenger, "app.velu/chime", "play", "\"item\"", &recordReply, &record);
        QCOMPARE(record.calls, 1);
        QCOMPARE(record.status, int(VELU_METHOD_NOT_IMPLEMENTED));

        // The same channel from the application's side: its own table has no handler either, and
        // there the result is an exception instead of a status.
        velu::MethodChannel chime(QStringLiteral("app.velu/chime"));
        QVERIFY_THROWS_EXCEPTION(velu::MissingPluginException,
                                 velu::test::runTask(chime.invoke(QStringLiteral("play"))));
    }

    void pluginHandlerReachesTheApplicationChannels()
    {
        auto controller = std::make_unique<velu::engine::ViewController>(100, 100, bundleProject());
        VeluMessengerRef messenger =
            VeluPluginRegistrarGetMessenger(VeluEngineGetPluginRegistrar(controller->engine(), "PdfPlugin"));
        // Stores the handler in the messenger and also passes it to the application's table
        // through velu_set_channel_handler. The two calls below take these two routes in turn.
        VeluMessengerSetMethodHandler(messenger, "test/echo", &echoHandler, nullptr);

        ReplyRecord record;
        VeluMessengerInvokeMethod(messenger, "test/echo", "m", "[1,2]", &recordReply, &record);
        QCOMPARE(record.status, int(VELU_METHOD_SUCCESS));
        QCOMPARE(record.payload, QByteArray("{\"method\":\"m\",\"arguments\":[1,2]}"));

        velu::MethodChannel echo(QStringLiteral("test/echo"));
        const QVariantMap answer =
            velu::test::runTask(echo.invoke(QStringLiteral("hello"), QVariantList{1, QStringLiteral("x")})).toMap();
        QCOMPARE(answer.value(QStringLiteral("method")).toString(), QStringLiteral("hello"));
        QCOMPARE(answer.value(QStringLiteral("arguments")).toList(), (QVariantList{1, QStringLiteral("x")}));

        // The engine's handlers leave the application's table with the engine.
        controller.reset();
        // Destroying the controller sets a null handler for each channel still registered with its
        // messenger; otherwise the application could call into an engine that is gone.
        QVERIFY(!velu::MethodChannelRegistry::instance().hasHandler(QStringLiteral("test/echo")));
    }

    void reloadingFontsReachesTheApplicationsWidgets()
    {
        velu::engine::ViewController controller(100, 100, bundleProject());
        auto* view = static_cast<QWidget*>(controller.nativeView());
        QWidget* root = view->layout()->itemAt(0)->widget();
        FontChangeCounter counter;
        root->installEventFilter(&counter);
        VeluEngineReloadSystemFonts(controller.engine());
        // The engine posts one event to the view and one to each descendant, so the filter on the
        // root alone must count exactly one, and only after the event loop has run.
        QTRY_COMPARE(counter.changes, 1);
    }

    // The bundle's library shows the engine its entries and nothing of its inside.
    void bundleLibraryExportsOnlyItsEntries()
    {
        QLibrary library(QStringLiteral(VELU_BUNDLE_DIR "/data/app.so"));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        QVERIFY(library.resolve("velu_main"));
        QVERIFY(library.resolve("velu_set_channel_handler"));
        // Lookup goes by exact exported name, so C++ functions are asked for in mangled form: this
        // one is velu::registerAppFonts().
        QVERIFY(!library.resolve("_ZN4velu16registerAppFontsEv"));
        QVERIFY(!library.resolve("_ZN4velu21MethodChannelRegistry8instanceEv"));
    }

    void topLevelHookClaimsNothingHere()
    {
        velu::engine::ViewController controller(100, 100, bundleProject());
        // The engine answers 0 for any message, and the client must turn that into an empty
        // optional.
        QVERIFY(!controller.handleTopLevelWindowProc(nullptr, 0x001D, 0, 0).has_value());
    }
};

int main(int argc, char** argv)
{
    // The application the engine starts keeps its files here, never in the real folders.
    QTemporaryDir folders;
    // Must be set before the first controller is created, since that is when the application's
    // entry runs.
    qputenv("VELU_FOLDERS_ROOT", folders.path().toUtf8());
    // The engine makes the process's QApplication on first need.
    const unsigned int dpi = VeluDesktopGetDpiForMonitor(nullptr);
    if (!QApplication::instance() || dpi == 0)
        return 2;
    // The application connects to the session bus as it starts: a bus of its own,
    // so it never autolaunches one, which can outlast the test and its exit.
    velu::test::TestSessionBus bus;
    // Declared after the temporary folder, the bus object is destroyed before that folder is
    // removed.
    if (!bus.start()) {
        qCritical("%s", qPrintable(bus.error()));
        return 3;
    }
    TestEngine test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_engine.moc"
