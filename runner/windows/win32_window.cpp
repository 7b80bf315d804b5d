/*
 * Ties a native window to a C++ object and routes its messages to that object's virtual
 * handleMessage(). open() passes the object to CreateWindowExW, and windowProcedure() stores it in
 * the window's user data at WM_NCCREATE, then finds it there for later messages. Closing can start
 * from close() or from WM_DESTROY, and each path leads into the other, so m_window is cleared
 * before going on. The window class is shared through two plain static variables without a lock.
 */
#include "win32_window.h"

#include "resource.h"
#include "title_bar_theme.h"
#include "velu_engine.h"

#include <utility>

namespace velu::runner {
namespace {

constexpr const wchar_t* kWindowClassName = L"HOST_MAIN_WINDOW";
// WM_DWMCOLORIZATIONCOLORCHANGED: the system's colours (and its app mode) changed.
constexpr UINT kColorizationChanged = 0x0320;

// Counts window objects, whether or not they have a window open.
int s_liveWindows = 0;
bool s_classRegistered = false;

int scaled(unsigned int logical, double scale)
{
    // The cast drops the fraction: at 120 DPI the scale is 1.25, so 10 becomes 12 and 1280 becomes
    // 1600.
    return static_cast<int>(logical * scale);
}

// Scales the non-client area (title bar, borders) with the monitor on systems
// whose per-monitor awareness does not do it by itself.
void enableNonClientDpiScaling(HWND window)
{
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (!user32)
        return;
    using EnableScaling = BOOL(WINAPI*)(HWND);
    // Through the generic function type, which GCC accepts as a cast to any other.
    if (auto enable = reinterpret_cast<EnableScaling>(
            reinterpret_cast<void (*)()>(GetProcAddress(user32, "EnableNonClientDpiScaling"))))
        enable(window);
    // Gives back the reference LoadLibraryW took.
    FreeLibrary(user32);
}

void unregisterClassWhenUnused()
{
    if (s_liveWindows == 0 && s_classRegistered) {
        UnregisterClassW(kWindowClassName, nullptr);
        s_classRegistered = false;
    }
}

}  // namespace

const wchar_t* Win32Window::className()
{
    return kWindowClassName;
}

Win32Window::Win32Window()
{
    ++s_liveWindows;
}

Win32Window::~Win32Window()
{
    // The count drops before close(), whose last step tests it for zero. The derived part is
    // already gone here, so close() reaches this class's own onDestroyed() and not an override.
    --s_liveWindows;
    close();
}

bool Win32Window::open(const std::wstring& title, const Point& origin, const Size& size)
{
    // Opening again replaces the current window; on a first open this still calls onDestroyed().
    close();
    if (!s_classRegistered) {
        WNDCLASSW windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = &Win32Window::windowProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        windowClass.lpszClassName = kWindowClassName;
        RegisterClassW(&windowClass);
        s_classRegistered = true;
    }

    const POINT target{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    // 96 DPI is a scale of 1, so 144 DPI gives 1.5.
    const double scale = VeluDesktopGetDpiForMonitor(monitor) / 96.0;

    // The last argument comes back in WM_NCCREATE, where m_window is set, so messages sent during
    // creation already find the handle. Without WS_VISIBLE the window stays hidden until show().
    HWND window = CreateWindowExW(0, kWindowClassName, title.c_str(), WS_OVERLAPPEDWINDOW, scaled(origin.x, scale),
                                  scaled(origin.y, scale), scaled(size.width, scale), scaled(size.height, scale),
                                  nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        return false;
    applyTitleBarTheme(window);
    return onCreated();
}

void Win32Window::close()
{
    onDestroyed();
    // DestroyWindow sends WM_DESTROY before it returns, which enters close() again; with the
    // member already null, the nested call does not destroy the window twice.
    if (HWND window = std::exchange(m_window, nullptr))
        DestroyWindow(window);
    unregisterClassWhenUnused();
}

RECT Win32Window::clientArea() const
{
    RECT frame{};
    GetClientRect(m_window, &frame);
    return frame;
}

void Win32Window::setContent(HWND content)
{
    // Remembered so that WM_SIZE can keep it filling the client area and WM_ACTIVATE can give it
    // the focus.
    m_content = content;
    SetParent(content, m_window);
    const RECT frame = clientArea();
    MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    SetFocus(content);
}

void Win32Window::setQuitWhenClosed(bool quitWhenClosed)
{
    m_quitWhenClosed = quitWhenClosed;
}

void Win32Window::show()
{
    ShowWindow(m_window, SW_SHOWNORMAL);
}

bool Win32Window::onCreated()
{
    return true;
}

// Runs on every close(), including the nested one from WM_DESTROY, so an override must cope with
// repeated calls and with nothing to release.
void Win32Window::onDestroyed() {}

LRESULT Win32Window::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_DESTROY:
        // The window is already being destroyed, so close() must find no handle to destroy.
        m_window = nullptr;
        close();
        if (m_quitWhenClosed)
            PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        // The system proposes a rectangle already sized for the new DPI, so it is used without
        // scaling.
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        if (m_content) {
            const RECT frame = clientArea();
            MoveWindow(m_content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (m_content)
            SetFocus(m_content);
        return 0;
    case kColorizationChanged:
        applyTitleBarTheme(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Messages that arrive before this one find no stored object and get the default handling.
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        auto* that = static_cast<Win32Window*>(creation->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(that));
        enableNonClientDpiScaling(window);
        that->m_window = window;
    } else if (auto* that = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
        return that->handleMessage(window, message, wparam, lparam);
    }
    // WM_NCCREATE ends here too: the default procedure's result lets creation go on.
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace velu::runner
