#include "single_instance.h"

#include "win32_window.h"

namespace velu::runner {
namespace {

// "Local\" names it in the person's session: another account's copy has its own.
constexpr const wchar_t* kMutexName = L"Local\\Zelvaro.SingleInstance";

// The running copy may still be making its window: a later start looks for it
// for this long before it ends all the same.
constexpr int kFindAttempts = 50;
constexpr DWORD kFindPauseMs = 100;

void bringForward()
{
    for (int i = 0; i < kFindAttempts; ++i) {
        if (HWND window = FindWindowW(Win32Window::className(), nullptr)) {
            if (IsIconic(window))
                ShowWindow(window, SW_RESTORE);
            SetForegroundWindow(window);
            return;
        }
        Sleep(kFindPauseMs);
    }
}

}  // namespace

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance()
{
    if (m_mutex)
        CloseHandle(m_mutex);
}

bool SingleInstance::acquire()
{
    m_mutex = CreateMutexW(nullptr, FALSE, kMutexName);
    if (m_mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(m_mutex);
        m_mutex = nullptr;
        bringForward();
        return false;
    }
    // No mutex could be made: run unguarded rather than not at all.
    return true;
}

}  // namespace velu::runner
