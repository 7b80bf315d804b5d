#ifndef VELU_ENGINE_H_
#define VELU_ENGINE_H_

// The embedding interface of the UI engine: what a host program calls to run the
// application library inside one of its windows. Plain C so that the Linux host,
// the Win32 host and plug-in libraries built by any compiler can use it.
//
// Every call must be made on the thread that created the first view controller
// (the host's UI thread); every callback arrives on that thread too.

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(VELU_ENGINE_IMPLEMENTATION)
#define VELU_ENGINE_EXPORT __declspec(dllexport)
#else
#define VELU_ENGINE_EXPORT __declspec(dllimport)
#endif
#else
#define VELU_ENGINE_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VeluEngineProject_* VeluEngineProjectRef;
typedef struct VeluViewController_* VeluViewControllerRef;
typedef struct VeluEngine_* VeluEngineRef;
typedef struct VeluView_* VeluViewRef;
typedef struct VeluPluginRegistrar_* VeluPluginRegistrarRef;
typedef struct VeluMessenger_* VeluMessengerRef;

// What the engine runs. Paths are UTF-8; relative ones are resolved against the
// folder of the program file, not the working directory.
typedef struct {
    const char* assets_path;       // the engine's asset folder ("data/assets")
    const char* icu_data_path;     // the Unicode data file ("data/icudtl.dat")
    const char* app_library_path;  // the application library ("data/app.so")
    const char* entry_name;        // NULL or "" for the default entry, "velu_main"
    int entry_argument_count;
    const char* const* entry_arguments;  // UTF-8, handed to the entry unchanged
} VeluEngineProperties;

// Copies the properties; the caller keeps ownership of its strings.
VELU_ENGINE_EXPORT VeluEngineProjectRef VeluEngineProjectCreate(const VeluEngineProperties* properties);
VELU_ENGINE_EXPORT void VeluEngineProjectDestroy(VeluEngineProjectRef project);

// Starts an engine for the project (loading the application library and running
// its entry) and a view of width x height pixels showing the application.
// NULL when the engine or its view could not be made; the reason goes to stderr.
// The project may be destroyed afterwards.
VELU_ENGINE_EXPORT VeluViewControllerRef VeluViewControllerCreate(int width, int height, VeluEngineProjectRef project);
// Destroys the view and shuts its engine down.
VELU_ENGINE_EXPORT void VeluViewControllerDestroy(VeluViewControllerRef controller);
VELU_ENGINE_EXPORT VeluEngineRef VeluViewControllerGetEngine(VeluViewControllerRef controller);
VELU_ENGINE_EXPORT VeluViewRef VeluViewControllerGetView(VeluViewControllerRef controller);
// Draws a frame now instead of waiting for the next scheduled one.
VELU_ENGINE_EXPORT void VeluViewControllerForceRedraw(VeluViewControllerRef controller);

// Offers a message of the host's top-level window to the engine first. Returns 1
// and sets *result when the engine handled it (the host returns *result), else 0.
// Only Win32 hosts have such messages; elsewhere this always returns 0.
VELU_ENGINE_EXPORT int VeluViewControllerHandleTopLevelWindowProc(VeluViewControllerRef controller, void* window,
                                                                  unsigned int message, uintptr_t wparam,
                                                                  intptr_t lparam, intptr_t* result);

// The view's native window: the HWND on Windows; on Linux the view's QWidget*,
// which a Qt host reparents into its own window.
VELU_ENGINE_EXPORT void* VeluViewGetNativeWindow(VeluViewRef view);

// Calls callback once, after the engine has drawn its next frame.
typedef void (*VeluNextFrameCallback)(void* user_data);
VELU_ENGINE_EXPORT void VeluEngineSetNextFrameCallback(VeluEngineRef engine, VeluNextFrameCallback callback,
                                                       void* user_data);
// The system's set of fonts changed (fonts installed or removed).
VELU_ENGINE_EXPORT void VeluEngineReloadSystemFonts(VeluEngineRef engine);

// One registrar per plug-in name, owned by the engine and valid while it runs.
VELU_ENGINE_EXPORT VeluPluginRegistrarRef VeluEngineGetPluginRegistrar(VeluEngineRef engine, const char* plugin_name);
VELU_ENGINE_EXPORT VeluMessengerRef VeluPluginRegistrarGetMessenger(VeluPluginRegistrarRef registrar);
VELU_ENGINE_EXPORT VeluViewRef VeluPluginRegistrarGetView(VeluPluginRegistrarRef registrar);

// Method channels. Arguments and results are JSON texts (UTF-8). A handler must
// call reply exactly once, at once or later on the UI thread.
typedef enum {
    VELU_METHOD_SUCCESS = 0,          // payload: the result as JSON
    VELU_METHOD_ERROR = 1,            // payload: {"code": ..., "message": ..., "details": ...}
    VELU_METHOD_NOT_IMPLEMENTED = 2,  // payload: NULL; no handler knows the method
} VeluMethodStatus;
typedef void (*VeluMethodReply)(void* reply_context, int status, const char* payload_json);
typedef void (*VeluMethodHandler)(const char* method, const char* arguments_json, VeluMethodReply reply,
                                  void* reply_context, void* user_data);

// Registers (or with handler NULL removes) the handler of a named channel. The
// application library reaches it through its own method channels.
VELU_ENGINE_EXPORT void VeluMessengerSetMethodHandler(VeluMessengerRef messenger, const char* channel,
                                                      VeluMethodHandler handler, void* user_data);
// Calls a channel's handler; without one the reply is VELU_METHOD_NOT_IMPLEMENTED.
VELU_ENGINE_EXPORT void VeluMessengerInvokeMethod(VeluMessengerRef messenger, const char* channel, const char* method,
                                                  const char* arguments_json, VeluMethodReply reply,
                                                  void* reply_context);

// The DPI of a monitor (an HMONITOR on Windows; ignored elsewhere, where the
// primary screen answers). On Linux this opens the toolkit's display connection.
VELU_ENGINE_EXPORT unsigned int VeluDesktopGetDpiForMonitor(void* monitor);
// The host reopened its standard streams (a console was attached): the engine
// re-synchronises its own output streams with them.
VELU_ENGINE_EXPORT void VeluDesktopResyncOutputStreams(void);

#ifdef __cplusplus
}
#endif

#endif  // VELU_ENGINE_H_
