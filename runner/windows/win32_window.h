#pragma once

#include <windows.h>

#include <string>

namespace velu::runner {

// A top-level window whose messages reach the virtual handleMessage. The window
// class is registered on the first open and unregistered when the last window
// object goes.
class Win32Window {
public:
    struct Point {
        unsigned int x;
        unsigned int y;
    };
    struct Size {
        unsigned int width;
        unsigned int height;
    };

    Win32Window();
    virtual ~Win32Window();

    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Origin and size are logical units, scaled by the DPI of the monitor nearest
    // to the origin. The window is made hidden.
    bool open(const std::wstring& title, const Point& origin, const Size& size);
    void close();
    RECT clientArea() const;
    // Makes content a child filling the client area and gives it the keyboard focus.
    void setContent(HWND content);
    void setQuitWhenClosed(bool quitWhenClosed);
    void show();

    HWND handle() const { return m_window; }
    // The class of the program's top-level window, by which a later start finds it.
    static const wchar_t* className();

protected:
    virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    virtual bool onCreated();
    virtual void onDestroyed();

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    HWND m_window = nullptr;
    bool m_quitWhenClosed = false;
    HWND m_content = nullptr;
};

}  // namespace velu::runner
