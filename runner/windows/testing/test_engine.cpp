// A stand-in for the engine library, for testing the host under Wine: it speaks
// the engine's C interface, records every call to the file named by
// VELU_TEST_LOG and is steered by the environment:
//   VELU_TEST_DPI         the DPI it reports for any monitor (default 96)
//   VELU_TEST_FAIL_VIEW   "1": view creation fails
//   VELU_TEST_CLAIM       "<message>=<result>" (hex or decimal): the top-level
//                         hook claims that message with that result
//   VELU_TEST_SCRIPT      steps run after the first frame, separated by ",":
//                         "send:<message>" sends it to the top-level window and
//                         records the result, "dpi:<x>:<y>:<w>:<h>" sends
//                         WM_DPICHANGED with that suggested rectangle and
//                         records where the window and the view went,
//                         "close" closes the window
//                         (default: "close"; "none": nothing)

#define VELU_ENGINE_IMPLEMENTATION
#include "velu_engine.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Holds its own copies of the texts, so the caller's pointers need not outlive
// VeluEngineProjectCreate().
struct VeluEngineProject_ {
    std::string assets, icuData, library, entry;
    std::vector<std::string> arguments;
};

// Belongs to the engine's registrars map; the pointer back leads a plug-in to the engine's
// messenger and view.
struct VeluPluginRegistrar_ {
    std::string name;
    VeluEngine_* engine = nullptr;
};

// One handler with its user data per channel name; setting a channel again replaces the pair.
struct VeluMessenger_ {
    std::map<std::string, std::pair<VeluMethodHandler, void*>> handlers;
};

struct VeluView_ {
    HWND window = nullptr;
};

// State shared by the C functions and the view's timers. A next-frame request is stored here until
// the frame timer takes it, and the script moves on by one step at a time from scriptStep.
struct VeluEngine_ {
    VeluView_* view = nullptr;
    VeluMessenger_ messenger;
    std::map<std::string, std::unique_ptr<VeluPluginRegistrar_>> registrars;
    VeluNextFrameCallback nextFrame = nullptr;
    void* nextFrameData = nullptr;
    std::vector<std::string> script;
    size_t scriptStep = 0;
    ULONGLONG waitUntil = 0;  // a "wait" step holds the script until then
};

// Holds engine and view by value, so the pointers handed out to both, and the one in the view
// window's user data, are good until the controller is deleted.
struct VeluViewController_ {
    VeluEngine_ engine;
    VeluView_ view;
    HWND parking = nullptr;  // holds the view until the host adopts it
};

namespace {

constexpr UINT_PTR kFrameTimer = 1;
constexpr UINT_PTR kScriptTimer = 2;
constexpr const wchar_t* kViewClass = L"VeluTestView";

// An unset variable gives an empty text, and so does a value of 1024 characters or more: the call
// then returns the size needed, which fails the length test.
std::string environment(const char* name)
{
    char value[1024];
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof(value));
    return length > 0 && length < sizeof(value) ? std::string(value, length) : std::string();
}

// Opens, appends and closes for each line, so that what was recorded is in the file even if the
// process ends abruptly. Without VELU_TEST_LOG nothing is written.
void record(const std::string& line)
{
    const std::string path = environment("VELU_TEST_LOG");
    if (path.empty())
        return;
    if (FILE* log = std::fopen(path.c_str(), "ab")) {
        std::fprintf(log, "%s\n", line.c_str());
        std::fclose(log);
    }
}

// Base 0 reads the prefix: "0x1d" and "29" both give 29. Text that is no number gives 0.
unsigned long number(const std::string& text)
{
    return std::strtoul(text.c_str(), nullptr, 0);
}

// Drops empty parts, so an empty text gives an empty list and "a,,b" gives two parts.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);)
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

// A rectangle from 10,20 to 650,500 reads "10,20 640x480".
std::string rectText(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x"
           + std::to_string(r.bottom - r.top);
}

// Called at each tick of the script timer and runs at most one step, so the host's messages are
// handled between steps. After the last step the timer is stopped.
void runScript(VeluEngine_* engine)
{
    HWND view = engine->view->window;
    if (engine->scriptStep >= engine->script.size()) {
        KillTimer(view, kScriptTimer);
        return;
    }
    if (GetTickCount64() < engine->waitUntil)
        return;
    // Counted as done before it runs, so a tick that comes in while the step is at work goes on to
    // the next one.
    const std::string step = engine->script[engine->scriptStep++];
    HWND top = GetAncestor(view, GA_ROOT);
    if (step.rfind("wait:", 0) == 0) {
        engine->waitUntil = GetTickCount64() + static_cast<ULONGLONG>(number(step.substr(5)));
    } else if (step == "minimize") {
        ShowWindow(top, SW_MINIMIZE);
        record(std::string("script minimize iconic=") + (IsIconic(top) ? "1" : "0"));
    } else if (step == "state") {
        record(std::string("script state iconic=") + (IsIconic(top) ? "1" : "0")
               + " visible=" + (IsWindowVisible(top) ? "1" : "0"));
    } else if (step == "close") {
        record("script close");
        // Posted, not sent: this timer call returns before the window, and the view inside it, is
        // closed.
        PostMessageW(top, WM_CLOSE, 0, 0);
    } else if (step.rfind("dpi:", 0) == 0) {
        const std::vector<std::string> v = split(step.substr(4), ':');
        // The step gives a width and a height, the rectangle wants edges: "dpi:100:100:960:720"
        // becomes 100,100 to 1060,820. Fewer than four numbers make at() throw.
        RECT suggested{static_cast<LONG>(number(v.at(0))), static_cast<LONG>(number(v.at(1))),
                       static_cast<LONG>(number(v.at(0)) + number(v.at(2))),
                       static_cast<LONG>(number(v.at(1)) + number(v.at(3)))};
        // 144 is 150 percent of 96. Sent, so that the host has finished moving its window before
        // the rectangles are measured below.
        SendMessageW(top, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
        RECT window{}, client{}, viewRect{};
        GetWindowRect(top, &window);
        GetClientRect(top, &client);
        GetClientRect(view, &viewRect);
        record("script dpi window=" + rectText(window) + " client=" + rectText(client) + " view=" + rectText(viewRect));
    } else if (step.rfind("send:", 0) == 0) {
        const UINT message = static_cast<UINT>(number(step.substr(5)));
        const LRESULT result = SendMessageW(top, message, 0, 0);
        record("script send " + step.substr(5) + " -> " + std::to_string(static_cast<long long>(result)));
    }
}

// Paints the view at once, records the state the host has reached, and then answers a pending
// next-frame request. The script starts after that callback and not before.
void drawFrame(VeluEngine_* engine)
{
    HWND view = engine->view->window;
    InvalidateRect(view, nullptr, TRUE);
    UpdateWindow(view);
    HWND top = GetAncestor(view, GA_ROOT);
    RECT window{}, client{}, viewRect{};
    GetWindowRect(top, &window);
    GetClientRect(top, &client);
    GetClientRect(view, &viewRect);
    // Written before the callback, so "visible" here tells whether the window was shown too early;
    // the after_frame line gives the state afterwards.
    record(std::string("frame window=") + rectText(window) + " client=" + rectText(client)
           + " view=" + rectText(viewRect) + " parent=" + (GetParent(view) == top ? "top" : "other")
           + " focus=" + (GetFocus() == view ? "view" : "other") + " visible=" + (IsWindowVisible(top) ? "1" : "0"));
    if (VeluNextFrameCallback callback = engine->nextFrame) {
        // Cleared before the call, so a request is answered once and one made inside the callback
        // is not wiped out.
        engine->nextFrame = nullptr;
        callback(engine->nextFrameData);
        record(std::string("after_frame visible=") + (IsWindowVisible(top) ? "1" : "0"));
        SetTimer(view, kScriptTimer, 10, nullptr);
    }
}

LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Null for the parking window, and for the view until its creation has finished; timer
    // messages are then left to the default procedure.
    auto* engine = reinterpret_cast<VeluEngine_*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_TIMER && engine) {
        if (wparam == kFrameTimer) {
            // A window timer repeats until it is killed, and one request stands for one frame.
            KillTimer(window, kFrameTimer);
            drawFrame(engine);
        } else if (wparam == kScriptTimer) {
            runScript(engine);
        }
        return 0;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // BeginPaint marks the area as painted; without it WM_PAINT would keep coming.
        HDC dc = BeginPaint(window, &paint);
        FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// Finds the module that contains viewProcedure, whether that is a library or the program itself.
// The reference count is left unchanged, so there is nothing to free.
HINSTANCE thisModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&viewProcedure), &module);
    return module;
}

}  // namespace

extern "C" {

// A null path or entry name is stored as an empty text. The arguments are recorded one per line
// with their index, so an empty one still shows.
VeluEngineProjectRef VeluEngineProjectCreate(const VeluEngineProperties* p)
{
    auto* project = new VeluEngineProject_;
    project->assets = p->assets_path ? p->assets_path : "";
    project->icuData = p->icu_data_path ? p->icu_data_path : "";
    project->library = p->app_library_path ? p->app_library_path : "";
    project->entry = p->entry_name ? p->entry_name : "";
    for (int i = 0; i < p->entry_argument_count; ++i)
        project->arguments.emplace_back(p->entry_arguments[i]);
    record("project assets=" + project->assets + " icu=" + project->icuData + " library=" + project->library
           + " entry=" + project->entry + " arguments=" + std::to_string(project->arguments.size()));
    for (size_t i = 0; i < project->arguments.size(); ++i)
        record("argument[" + std::to_string(i) + "]=" + project->arguments[i]);
    return project;
}

void VeluEngineProjectDestroy(VeluEngineProjectRef project)
{
    delete project;
}

VeluViewControllerRef VeluViewControllerCreate(int width, int height, VeluEngineProjectRef)
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // Fails before a window or a controller is made, so there is nothing to undo.
    if (environment("VELU_TEST_FAIL_VIEW") == "1") {
        record("view_create " + size + " failed");
        return nullptr;
    }
    // The class is registered once per process; later controllers use it again.
    static bool registered = false;
    if (!registered) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &viewProcedure;
        windowClass.hInstance = thisModule();
        windowClass.lpszClassName = kViewClass;
        RegisterClassW(&windowClass);
        registered = true;
    }
    auto* controller = new VeluViewController_;
    // A child window cannot be made without a parent, so this popup, which is not shown, holds the
    // view until the host moves it.
    controller->parking =
        CreateWindowExW(0, kViewClass, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, thisModule(), nullptr);
    controller->view.window = CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                                              controller->parking, nullptr, thisModule(), nullptr);
    SetWindowLongPtrW(controller->view.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&controller->engine));
    controller->engine.view = &controller->view;
    const std::string script = environment("VELU_TEST_SCRIPT");
    // An unset script becomes "close", and "none" becomes an empty list, which stops the script
    // timer at its first tick.
    controller->engine.script = split(script.empty() ? "close" : script == "none" ? "" : script, ',');
    record("view_create " + size);
    return controller;
}

void VeluViewControllerDestroy(VeluViewControllerRef controller)
{
    record("view_destroy");
    // Both windows go before the controller is deleted, because the view's user data points into
    // it.
    DestroyWindow(controller->view.window);
    DestroyWindow(controller->parking);
    delete controller;
}

VeluEngineRef VeluViewControllerGetEngine(VeluViewControllerRef controller)
{
    return &controller->engine;
}

VeluViewRef VeluViewControllerGetView(VeluViewControllerRef controller)
{
    return &controller->view;
}

// Recorded and nothing more: the frame itself comes from the timer that
// VeluEngineSetNextFrameCallback() starts.
void VeluViewControllerForceRedraw(VeluViewControllerRef)
{
    record("force_redraw");
}

int VeluViewControllerHandleTopLevelWindowProc(VeluViewControllerRef, void*, unsigned int message, uintptr_t, intptr_t,
                                               intptr_t* result)
{
    // With the claim "0x1d=7", message 29 is answered with 7 and a return of 1. Other messages, or
    // a claim that is not a pair, return 0 and leave the result untouched.
    const std::vector<std::string> claim = split(environment("VELU_TEST_CLAIM"), '=');
    if (claim.size() != 2 || number(claim[0]) != message)
        return 0;
    *result = static_cast<intptr_t>(number(claim[1]));
    record("hook_claimed " + claim[0] + " -> " + claim[1]);
    return 1;
}

void* VeluViewGetNativeWindow(VeluViewRef view)
{
    record("native_window");
    return view->window;
}

// The callback does not run inside this call: it waits for a timer of 10 ms and so needs the
// host's message loop. A second request before the frame replaces the first.
void VeluEngineSetNextFrameCallback(VeluEngineRef engine, VeluNextFrameCallback callback, void* userData)
{
    record("next_frame_request");
    engine->nextFrame = callback;
    engine->nextFrameData = userData;
    SetTimer(engine->view->window, kFrameTimer, 10, nullptr);
}

void VeluEngineReloadSystemFonts(VeluEngineRef)
{
    record("reload_fonts");
}

VeluPluginRegistrarRef VeluEngineGetPluginRegistrar(VeluEngineRef engine, const char* name)
{
    record(std::string("registrar ") + name);
    // Made at the first request for a name and returned again later. The map holds pointers, so a
    // registrar handed out stays where it is as others are added.
    auto& registrar = engine->registrars[name];
    if (!registrar)
        registrar.reset(new VeluPluginRegistrar_{name, engine});
    return registrar.get();
}

VeluMessengerRef VeluPluginRegistrarGetMessenger(VeluPluginRegistrarRef registrar)
{
    record("messenger " + registrar->name);
    // Registrars of one engine share this messenger, so two plug-ins that use the same channel
    // name would replace each other's handler.
    return &registrar->engine->messenger;
}

VeluViewRef VeluPluginRegistrarGetView(VeluPluginRegistrarRef registrar)
{
    return registrar->engine->view;
}

void VeluMessengerSetMethodHandler(VeluMessengerRef messenger, const char* channel, VeluMethodHandler handler,
                                   void* userData)
{
    record(std::string("channel ") + channel);
    messenger->handlers[channel] = {handler, userData};
}

void VeluMessengerInvokeMethod(VeluMessengerRef messenger, const char* channel, const char* method,
                               const char* arguments, VeluMethodReply reply, void* context)
{
    const auto found = messenger->handlers.find(channel);
    // A channel set with a null handler is answered like one that was never set. Otherwise the
    // reply is left to the handler.
    if (found == messenger->handlers.end() || !found->second.first)
        reply(context, VELU_METHOD_NOT_IMPLEMENTED, nullptr);
    else
        found->second.first(method, arguments, reply, context, found->second.second);
}

unsigned int VeluDesktopGetDpiForMonitor(void* monitor)
{
    const std::string dpi = environment("VELU_TEST_DPI");
    const unsigned int value = dpi.empty() ? 96u : static_cast<unsigned int>(number(dpi));
    record(std::string("dpi ") + std::to_string(value) + (monitor ? " monitor" : " none"));
    return value;
}

void VeluDesktopResyncOutputStreams(void)
{
    record("resync_streams");
}

}  // extern "C"
