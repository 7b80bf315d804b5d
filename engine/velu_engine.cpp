// The engine over Qt Widgets: one process-wide QApplication, the application
// library loaded by path, and a view widget that carries the application's root.

#define VELU_ENGINE_IMPLEMENTATION
#include "velu_engine.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLibrary>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#ifdef VELU_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#endif

struct VeluEngineProject_ {
    QString assetsPath;
    QString icuDataPath;
    QString appLibraryPath;
    QByteArray entryName;
    std::vector<QByteArray> entryArguments;
};

struct VeluView_ {
    QPointer<QWidget> widget;
};

struct VeluMessenger_ {
    struct Handler {
        VeluMethodHandler function = nullptr;
        void* userData = nullptr;
    };
    std::map<std::string, Handler> handlers;
    // The application library's own channel table, when it has one.
    void (*appSetHandler)(const char*, VeluMethodHandler, void*) = nullptr;
};

struct VeluPluginRegistrar_ {
    VeluEngine_* engine = nullptr;
};

struct VeluEngine_ {
    VeluView_* view = nullptr;
    VeluMessenger_ messenger;
    std::map<std::string, std::unique_ptr<VeluPluginRegistrar_>> registrars;
    std::unique_ptr<QLibrary> appLibrary;
};

struct VeluViewController_ {
    VeluEngine_ engine;
    VeluView_ view;
};

namespace {

constexpr const char* kDefaultEntry = "velu_main";
constexpr const char* kChannelTableSymbol = "velu_set_channel_handler";

using AppEntry = void* (*)(int, const char* const*);
using AppSetHandler = void (*)(const char*, VeluMethodHandler, void*);

void reportFailure(const QString& what)
{
    std::fprintf(stderr, "engine: %s\n", qPrintable(what));
}

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
#ifdef Q_OS_WIN
    wchar_t path[MAX_PATH]{};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return QFileInfo(QString::fromWCharArray(path)).absolutePath();
#else
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
#endif
}

QString resolved(const QString& path)
{
    if (path.isEmpty() || QFileInfo(path).isAbsolute())
        return path;
    return QDir::cleanPath(programFolder() + QLatin1Char('/') + QDir::fromNativeSeparators(path));
}

#ifdef VELU_HAS_FONTCONFIG
// Reading the system's font configuration is a large cost before the first
// frame, and nothing needs fonts before the application's entry: it is read
// on its own thread while the application object is made and the application
// library is loaded, and awaited before the entry runs.
std::future<void>& fontConfiguration()
{
    static std::future<void> reading;
    return reading;
}
#endif

void startReadingFontConfiguration()
{
#ifdef VELU_HAS_FONTCONFIG
    if (!fontConfiguration().valid())
        fontConfiguration() = std::async(std::launch::async, [] { FcInit(); });
#endif
}

void awaitFontConfiguration()
{
#ifdef VELU_HAS_FONTCONFIG
    if (fontConfiguration().valid())
        fontConfiguration().wait();
#endif
}

// The one application object of the process, made on first need and kept for
// the process's life: widgets of the host and of the application outlive views.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    startReadingFontConfiguration();
    static std::string program = programFolder().toStdString() + "/zelvaro";
    static char* argv[] = {program.data(), nullptr};
    static int argc = 1;
    new QApplication(argc, argv);
}

// Draws the view once into an image: the frame the window will show, made even
// while the host keeps its window hidden until this first frame exists.
void drawFrame(QWidget* view)
{
    if (view->isVisible()) {
        view->repaint();
        return;
    }
    // Hidden: lay the content out so its first frame is ready. Rendering a
    // hidden tree here would lay out (and let it create widgets) inside a
    // render pass, and widgets made there were never painted on screen.
    view->ensurePolished();
    if (QLayout* layout = view->layout())
        layout->activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

}  // namespace

extern "C" {

VeluEngineProjectRef VeluEngineProjectCreate(const VeluEngineProperties* properties)
{
    if (!properties || !properties->app_library_path || !*properties->app_library_path)
        return nullptr;
    auto project = std::make_unique<VeluEngineProject_>();
    project->assetsPath = QString::fromUtf8(properties->assets_path ? properties->assets_path : "");
    project->icuDataPath = QString::fromUtf8(properties->icu_data_path ? properties->icu_data_path : "");
    project->appLibraryPath = QString::fromUtf8(properties->app_library_path);
    project->entryName = properties->entry_name ? QByteArray(properties->entry_name) : QByteArray();
    for (int i = 0; i < properties->entry_argument_count; ++i)
        project->entryArguments.emplace_back(properties->entry_arguments[i] ? properties->entry_arguments[i] : "");
    return project.release();
}

void VeluEngineProjectDestroy(VeluEngineProjectRef project)
{
    delete project;
}

VeluViewControllerRef VeluViewControllerCreate(int width, int height, VeluEngineProjectRef project)
{
    if (!project || width <= 0 || height <= 0)
        return nullptr;
    ensureApplication();

    const QString assets = resolved(project->assetsPath);
    // The application finds its assets beside the asset folder unless told otherwise.
    if (!assets.isEmpty() && qEnvironmentVariableIsEmpty("VELU_ASSET_ROOT"))
        qputenv("VELU_ASSET_ROOT", QFileInfo(assets).absolutePath().toUtf8());
    const QString icuData = resolved(project->icuDataPath);
    if (QFileInfo::exists(icuData) && qEnvironmentVariableIsEmpty("ICU_DATA"))
        qputenv("ICU_DATA", QFileInfo(icuData).absolutePath().toUtf8());

    auto controller = std::make_unique<VeluViewController_>();
    auto library = std::make_unique<QLibrary>(resolved(project->appLibraryPath));
    if (!library->load()) {
        reportFailure(QStringLiteral("cannot load the application library: %1").arg(library->errorString()));
        return nullptr;
    }
    const QByteArray entryName = project->entryName.isEmpty() ? QByteArray(kDefaultEntry) : project->entryName;
    auto entry = reinterpret_cast<AppEntry>(library->resolve(entryName.constData()));
    if (!entry) {
        reportFailure(QStringLiteral("the application library has no entry \"%1\"").arg(QString::fromUtf8(entryName)));
        return nullptr;
    }
    controller->engine.messenger.appSetHandler = reinterpret_cast<AppSetHandler>(library->resolve(kChannelTableSymbol));

    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("velu-view"));
    view->resize(width, height);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    awaitFontConfiguration();
    std::vector<const char*> argv;
    argv.reserve(project->entryArguments.size() + 1);
    for (const QByteArray& argument : project->entryArguments)
        argv.push_back(argument.constData());
    argv.push_back(nullptr);
    auto* root = static_cast<QWidget*>(entry(static_cast<int>(project->entryArguments.size()), argv.data()));
    if (!root) {
        reportFailure(QStringLiteral("the application entry made no root view"));
        delete view;
        return nullptr;
    }
    layout->addWidget(root);
    // The view hands the focus the host gives it to the root, which takes no
    // Tab stop of its own: an unnamed stop over the whole window would be one
    // more after every page's last control and catch the focus at each change.
    view->setFocusProxy(root);

    controller->view.widget = view;
    controller->engine.view = &controller->view;
    // The library stays loaded for the process's life: its types may still be in
    // Qt's registries after the view is gone.
    controller->engine.appLibrary = std::move(library);
    return controller.release();
}

void VeluViewControllerDestroy(VeluViewControllerRef controller)
{
    if (!controller)
        return;
    if (controller->engine.messenger.appSetHandler) {
        for (const auto& [channel, handler] : controller->engine.messenger.handlers)
            controller->engine.messenger.appSetHandler(channel.c_str(), nullptr, nullptr);
    }
    delete controller->view.widget.data();
    delete controller;
}

VeluEngineRef VeluViewControllerGetEngine(VeluViewControllerRef controller)
{
    return controller ? &controller->engine : nullptr;
}

VeluViewRef VeluViewControllerGetView(VeluViewControllerRef controller)
{
    return controller && controller->view.widget ? &controller->view : nullptr;
}

void VeluViewControllerForceRedraw(VeluViewControllerRef controller)
{
    if (controller && controller->view.widget)
        drawFrame(controller->view.widget);
}

int VeluViewControllerHandleTopLevelWindowProc(VeluViewControllerRef, void*, unsigned int, uintptr_t, intptr_t,
                                               intptr_t*)
{
    // Qt receives its own native messages; nothing of the host's window is claimed.
    return 0;
}

void* VeluViewGetNativeWindow(VeluViewRef view)
{
    if (!view || !view->widget)
        return nullptr;
#ifdef Q_OS_WIN
    return reinterpret_cast<void*>(view->widget->winId());
#else
    return view->widget.data();
#endif
}

void VeluEngineSetNextFrameCallback(VeluEngineRef engine, VeluNextFrameCallback callback, void* userData)
{
    if (!engine || !callback || !engine->view || !engine->view->widget)
        return;
    QPointer<QWidget> view = engine->view->widget;
    QTimer::singleShot(0, view, [view, callback, userData] {
        if (!view)
            return;
        drawFrame(view);
        callback(userData);
    });
}

void VeluEngineReloadSystemFonts(VeluEngineRef engine)
{
    if (!engine || !engine->view || !engine->view->widget)
        return;
    // Widgets re-resolve their fonts and relayout their text on this event.
    const QList<QWidget*> widgets = engine->view->widget->findChildren<QWidget*>();
    QCoreApplication::postEvent(engine->view->widget, new QEvent(QEvent::ApplicationFontChange));
    for (QWidget* widget : widgets)
        QCoreApplication::postEvent(widget, new QEvent(QEvent::ApplicationFontChange));
    engine->view->widget->update();
}

VeluPluginRegistrarRef VeluEngineGetPluginRegistrar(VeluEngineRef engine, const char* pluginName)
{
    if (!engine || !pluginName)
        return nullptr;
    auto& registrar = engine->registrars[pluginName];
    if (!registrar) {
        registrar = std::make_unique<VeluPluginRegistrar_>();
        registrar->engine = engine;
    }
    return registrar.get();
}

VeluMessengerRef VeluPluginRegistrarGetMessenger(VeluPluginRegistrarRef registrar)
{
    return registrar ? &registrar->engine->messenger : nullptr;
}

VeluViewRef VeluPluginRegistrarGetView(VeluPluginRegistrarRef registrar)
{
    return registrar ? registrar->engine->view : nullptr;
}

void VeluMessengerSetMethodHandler(VeluMessengerRef messenger, const char* channel, VeluMethodHandler handler,
                                   void* userData)
{
    if (!messenger || !channel)
        return;
    if (handler)
        messenger->handlers[channel] = {handler, userData};
    else
        messenger->handlers.erase(channel);
    if (messenger->appSetHandler)
        messenger->appSetHandler(channel, handler, userData);
}

void VeluMessengerInvokeMethod(VeluMessengerRef messenger, const char* channel, const char* method,
                               const char* argumentsJson, VeluMethodReply reply, void* replyContext)
{
    if (!reply)
        return;
    if (!messenger || !channel) {
        reply(replyContext, VELU_METHOD_NOT_IMPLEMENTED, nullptr);
        return;
    }
    const auto found = messenger->handlers.find(channel);
    if (found == messenger->handlers.end()) {
        reply(replyContext, VELU_METHOD_NOT_IMPLEMENTED, nullptr);
        return;
    }
    found->second.function(method ? method : "", argumentsJson ? argumentsJson : "null", reply, replyContext,
                           found->second.userData);
}

unsigned int VeluDesktopGetDpiForMonitor(void* monitor)
{
#ifdef Q_OS_WIN
    UINT dpiX = 96, dpiY = 96;
    using GetDpi = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    if (HMODULE shcore = LoadLibraryW(L"Shcore.dll")) {
        if (auto getDpi = reinterpret_cast<GetDpi>(GetProcAddress(shcore, "GetDpiForMonitor")))
            getDpi(static_cast<HMONITOR>(monitor), 0, &dpiX, &dpiY);
        FreeLibrary(shcore);
    }
    return dpiX;
#else
    Q_UNUSED(monitor);
    ensureApplication();
    // Qt lays widgets out in device-independent pixels, so this is the logical
    // DPI: 96 unless the user scaled fonts beyond the screen's scale factor.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<unsigned int>(qRound(screen->logicalDotsPerInch())) : 96u;
#endif
}

void VeluDesktopResyncOutputStreams(void)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::ios::sync_with_stdio(true);
    std::cout.clear();
    std::cerr.clear();
}

}  // extern "C"
