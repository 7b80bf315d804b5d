/*
 * Reads the user's app theme from the registry and hands the matching dark or light flag to the
 * window manager. Both calls go through titleBarSeam(), so a replaced function pointer takes
 * effect on the next call.
 */
#include "title_bar_theme.h"

#include <dwmapi.h>

namespace velu::runner {
namespace {

constexpr const wchar_t* kPersonalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const wchar_t* kLightThemeValue = L"AppsUseLightTheme";
// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers lack the name.
constexpr DWORD kImmersiveDarkMode = 20;

LSTATUS readRegistryDword(HKEY root, const wchar_t* key, const wchar_t* value, DWORD* data)
{
    // On entry this is the buffer's capacity; RegGetValueW overwrites it with the number of bytes
    // read.
    DWORD size = sizeof(DWORD);
    return RegGetValueW(root, key, value, RRF_RT_REG_DWORD, nullptr, data, &size);
}

HRESULT setDwmAttribute(HWND window, DWORD attribute, const void* data, DWORD size)
{
    return DwmSetWindowAttribute(window, attribute, data, size);
}

}  // namespace

TitleBarSeam& titleBarSeam()
{
    static TitleBarSeam seam{&readRegistryDword, &setDwmAttribute};
    return seam;
}

void applyTitleBarTheme(HWND window)
{
    DWORD lightTheme = 0;
    if (titleBarSeam().readDword(HKEY_CURRENT_USER, kPersonalizeKey, kLightThemeValue, &lightTheme) != ERROR_SUCCESS)
        return;
    // A stored 0 gives TRUE and a stored 1 gives FALSE.
    const BOOL dark = lightTheme == 0 ? TRUE : FALSE;
    titleBarSeam().setWindowAttribute(window, kImmersiveDarkMode, &dark, sizeof(dark));
}

}  // namespace velu::runner
