#include "single_instance.h"

#include "win32_window.h"

namespace velu::runner {
namespace {

// "Local\" names it in the person's session: another account's copy has its own.
constexpr const wchar_t* kMutexName = L"Local\\Zelvaro.SingleInstance";

// The running copy may still be making its window: a later start looks for it
// for this long, and starts itself if that copy ends meanwhile.
constexpr int kFindAttempts = 50;
constexpr DWORD kFindPauseMs = 100;

// The host runs before the application and its texts: its one message is
// kept here, in the application's three languages.
const wchar_t* windowlessMessage(bool& rightToLeft)
{
    const LANGID language = PRIMARYLANGID(GetUserDefaultUILanguage());
    rightToLeft = language == LANG_ARABIC || language == LANG_URDU;
    if (language == LANG_ARABIC)
        return L"زلفارو يعمل بالفعل، لكن نافذته لا تستجيب. أغلقه (من مدير المهام إن لزم)، ثم شغّله مرة أخرى.";
    if (language == LANG_URDU)
        return L"زلفارو پہلے سے چل رہا ہے، لیکن اس کی ونڈو جواب نہیں دے رہی۔ اسے بند کریں (ضرورت ہو تو ٹاسک "
               L"مینیجر سے)، پھر اسے دوبارہ شروع کریں۔";
    return L"Zelvaro is already running, but its window does not respond. Close it (in Task Manager if need "
           L"be), then start Zelvaro again.";
}

}  // namespace

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance()
{
    if (m_mutex) {
        ReleaseMutex(m_mutex);
        CloseHandle(m_mutex);
    }
}

SingleInstance::Outcome SingleInstance::acquire()
{
    // Owned from the start: a later start can wait for this copy to end (the
    // mutex is released, or abandoned by a copy that crashed).
    m_mutex = CreateMutexW(nullptr, TRUE, kMutexName);
    // No mutex could be made: run unguarded rather than not at all.
    if (!m_mutex || GetLastError() != ERROR_ALREADY_EXISTS)
        return Outcome::run;
    for (int i = 0; i < kFindAttempts; ++i) {
        if (HWND window = FindWindowW(Win32Window::className(), nullptr)) {
            if (IsIconic(window))
                ShowWindow(window, SW_RESTORE);
            SetForegroundWindow(window);
            CloseHandle(std::exchange(m_mutex, nullptr));
            return Outcome::broughtForward;
        }
        const DWORD waited = WaitForSingleObject(m_mutex, kFindPauseMs);
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
            return Outcome::run;  // that copy ended: this one is the copy now
    }
    CloseHandle(std::exchange(m_mutex, nullptr));
    return Outcome::windowless;
}

void SingleInstance::sayWindowless()
{
    bool rightToLeft = false;
    const wchar_t* message = windowlessMessage(rightToLeft);
    MessageBoxW(nullptr, message, L"Zelvaro",
                MB_OK | MB_ICONWARNING | MB_SETFOREGROUND | (rightToLeft ? MB_RTLREADING | MB_RIGHT : 0));
}

}  // namespace velu::runner
