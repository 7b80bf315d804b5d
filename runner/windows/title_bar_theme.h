#pragma once

#include <windows.h>

namespace velu::runner {

// The two system calls behind the title bar's theme, replaceable so a test sees
// what the host asked for (Wine draws no dark title bar).
struct TitleBarSeam {
    // A DWORD value of the registry; ERROR_SUCCESS when it exists and is a DWORD.
    LSTATUS (*readDword)(HKEY root, const wchar_t* key, const wchar_t* value, DWORD* data);
    HRESULT (*setWindowAttribute)(HWND window, DWORD attribute, const void* data, DWORD size);
};

TitleBarSeam& titleBarSeam();

// A dark title bar exactly when the system's apps use the dark mode
// (AppsUseLightTheme is 0); nothing changes when the value cannot be read.
void applyTitleBarTheme(HWND window);

}  // namespace velu::runner
