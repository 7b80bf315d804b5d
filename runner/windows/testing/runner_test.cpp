// Checks of the host that need its inner parts, run under Wine by
// run_wine_tests.sh:
//   runner_test units              conversion of arguments to UTF-8
//   runner_test title-bar          the title bar follows AppsUseLightTheme
//                                  (the script sets it to 1 beforehand)
//   runner_test launch <program>   starts the program with an unpaired
//                                  surrogate argument; its exit code is ours
//   runner_test resources <program> icon group, version block and manifest
//   runner_test window             the window class's life and reopening
//   runner_test instance <program> starts while another copy holds the
//                                  one-copy mutex with no window, and while
//                                  that copy ends (VELU_TEST_LOG and
//                                  VELU_TEST_SCRIPT=close are set beforehand)
// Prints one "PASS name" or "FAIL name: why" line per check; the exit code is the
// number of failures.

#include "engine_window.h"
#include "title_bar_theme.h"
#include "utils.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

using namespace velu::runner;

namespace {

// Counted up by check() and returned as the exit code by the modes that use it. It is not reset
// between parts, because one run of the program carries out one mode.
int s_failures = 0;

// The caller builds detail whether or not the check passes; it is printed on failure alone.
void check(bool ok, const char* name, const std::string& detail = {})
{
    if (ok) {
        std::printf("PASS %s\n", name);
    } else {
        std::printf("FAIL %s: %s\n", name, detail.c_str());
        ++s_failures;
    }
    // Flushed line by line, so that results already reached are not lost in the buffer if a later
    // step crashes or hangs.
    std::fflush(stdout);
}

// --- units -------------------------------------------------------------------

int units()
{
    check(toUtf8(nullptr).empty(), "toUtf8 of no text is empty");
    check(toUtf8(L"").empty(), "toUtf8 of empty text is empty");
    check(toUtf8(L"b c") == "b c", "toUtf8 keeps ASCII");
    check(toUtf8(L"\u00fc") == "\xc3\xbc", "toUtf8 of u-umlaut", toUtf8(L"\u00fc"));
    // The character is two UTF-16 units, D83D DD4C, and has to come out as one four-byte sequence,
    // not as two separately converted halves.
    check(toUtf8(L"\U0001F54C") == "\xf0\x9f\x95\x8c", "toUtf8 of a surrogate pair");
    const wchar_t unpaired[] = {L'a', 0xD800, L'b', 0};
    check(toUtf8(unpaired).empty(), "toUtf8 of an unpaired high surrogate is empty", toUtf8(unpaired));
    const wchar_t lowOnly[] = {0xDC00, 0};
    check(toUtf8(lowOnly).empty(), "toUtf8 of a lone low surrogate is empty");
    // An x takes one byte in UTF-8, so the byte count equals the number of units converted: of
    // 40000, the first 32767 are kept and 7233 dropped.
    const std::wstring longText(40000, L'x');
    check(toUtf8(longText.c_str()).size() == 0x7fff, "toUtf8 converts at most 32767 code units",
          std::to_string(toUtf8(longText.c_str()).size()));
    return s_failures;
}

// --- title bar ---------------------------------------------------------------

struct AttributeCall {
    DWORD attribute;
    // -1 marks data whose size was not that of a BOOL.
    BOOL value;
};

// Filled by recordingSetAttribute(). The steps of titleBar() clear it first where they need to
// count the calls of one message alone.
std::vector<AttributeCall> s_attributeCalls;
int s_registryReads = 0;
// The reader that was in the seam before countingRead() took its place. It is null until
// titleBar() saves it, so countingRead() must not be installed earlier.
LSTATUS (*s_realRead)(HKEY, const wchar_t*, const wchar_t*, DWORD*) = nullptr;

// Counts the read and passes it on, so the title bar still follows what the registry really holds.
LSTATUS countingRead(HKEY root, const wchar_t* key, const wchar_t* value, DWORD* data)
{
    ++s_registryReads;
    return s_realRead(root, key, value, data);
}

// Records the call and reports success without passing it to the system, so the checks depend on
// what was asked for and not on what the platform can draw.
HRESULT recordingSetAttribute(HWND, DWORD attribute, const void* data, DWORD size)
{
    // The -1 equals neither TRUE nor FALSE, so a call with data of the wrong size fails the value
    // checks.
    s_attributeCalls.push_back({attribute, size == sizeof(BOOL) ? *static_cast<const BOOL*>(data) : -1});
    return S_OK;
}

// Changes the registry through a separate reg.exe process and waits for it, so that the new value
// is in place before the next message is sent. True means that reg.exe ended with code 0.
bool runReg(const std::wstring& arguments)
{
    // Held in a string of its own because CreateProcessW may write into the command line it is
    // given.
    std::wstring command = L"reg.exe " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // If the 30 seconds run out, the exit code read below is STILL_ACTIVE (259), which is not 0
    // and so counts as a failure.
    WaitForSingleObject(process.hProcess, 30000);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code == 0;
}

const wchar_t* kKey = L"\"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize\"";

// The recorded calls as text for a failure line: attribute 20 set to TRUE and then to FALSE reads
// "(20,1)(20,0)".
std::string callsText()
{
    std::string text;
    // Appended piece by piece: GCC 12 takes "(" + std::to_string(...) for an
    // overlapping copy (a false -Wrestrict).
    for (const AttributeCall& call : s_attributeCalls) {
        text += '(';
        text += std::to_string(call.attribute);
        text += ',';
        text += std::to_string(call.value);
        text += ')';
    }
    return text.empty() ? "none" : text;
}

int titleBar()
{
    // The test engine reads its script when it makes the view, so this has to come before open().
    // "none" replaces the default script, which would close the window.
    SetEnvironmentVariableW(L"VELU_TEST_SCRIPT", L"none");
    // The order matters: the old reader is saved before it is replaced, and both replacements are
    // in place before the window opens, so that the calls made during creation are recorded too.
    s_realRead = titleBarSeam().readDword;
    titleBarSeam().readDword = &countingRead;
    titleBarSeam().setWindowAttribute = &recordingSetAttribute;

    auto project = velu::engine::EngineProject::forDataFolder("data", '\\');
    EngineWindow window(project);
    check(window.open(L"Zelvaro", {10, 10}, {640, 480}), "window opens");
    HWND handle = window.handle();
    // The setting and the attribute run opposite ways: AppsUseLightTheme 1 gives FALSE here, and 0
    // gives TRUE further down.
    check(s_attributeCalls.size() == 1 && s_attributeCalls[0].attribute == 20 && s_attributeCalls[0].value == FALSE,
          "light theme at creation gives a light title bar", callsText());

    // The registry is switched to dark before the two unrelated messages, so a window that reacted
    // to them would show up as an extra read or a second attribute call.
    check(runReg(std::wstring(L"add ") + kKey + L" /v AppsUseLightTheme /t REG_DWORD /d 0 /f"), "reg add 0");
    const int readsBefore = s_registryReads;
    SendMessageW(handle, WM_SETTINGCHANGE, 0, 0);
    SendMessageW(handle, WM_SIZE, 0, 0);
    // The one call still listed is that of the window's creation; the list has not been cleared
    // yet.
    check(s_registryReads == readsBefore && s_attributeCalls.size() == 1,
          "the registry is read only on the colourisation message", callsText());

    // Emptied so that the size of 1 below counts the colourisation message's call and not the one
    // from creation.
    s_attributeCalls.clear();
    SendMessageW(handle, 0x320, 0, 0);
    check(s_attributeCalls.size() == 1 && s_attributeCalls[0].attribute == 20 && s_attributeCalls[0].value == TRUE,
          "0x320 after switching to dark gives a dark title bar", callsText());

    check(runReg(std::wstring(L"add ") + kKey + L" /v AppsUseLightTheme /t REG_DWORD /d 1 /f"), "reg add 1");
    s_attributeCalls.clear();
    SendMessageW(handle, 0x320, 0, 0);
    check(s_attributeCalls.size() == 1 && s_attributeCalls[0].value == FALSE,
          "0x320 after switching back gives a light title bar", callsText());

    // With no value to read, the window has to leave the title bar as it was, so no call at all is
    // expected.
    check(runReg(std::wstring(L"delete ") + kKey + L" /v AppsUseLightTheme /f"), "reg delete");
    s_attributeCalls.clear();
    SendMessageW(handle, 0x320, 0, 0);
    check(s_attributeCalls.empty(), "a missing value changes nothing", callsText());

    // The same name now holds the text "0" in place of a number. The list is still empty from the
    // step before, so it needs no clearing.
    check(runReg(std::wstring(L"add ") + kKey + L" /v AppsUseLightTheme /t REG_SZ /d 0 /f"), "reg add text");
    SendMessageW(handle, 0x320, 0, 0);
    check(s_attributeCalls.empty(), "a value of another type changes nothing", callsText());
    return s_failures;
}

// --- window ------------------------------------------------------------------

bool classRegistered()
{
    WNDCLASSEXW info{};
    // GetClassInfoExW requires the size to be filled in. The class is looked up under this
    // executable's module handle.
    info.cbSize = sizeof(info);
    return GetClassInfoExW(GetModuleHandleW(nullptr), L"HOST_MAIN_WINDOW", &info) != 0;
}

// Checks that the window class lives as long as the window objects, not as long as their windows.
// The first check has to run before anything opens a window, or the class would already be there.
int window()
{
    check(!classRegistered(), "no window class before the first open");
    {
        // Held by pointer so that the object can be destroyed at a chosen point, apart from
        // closing its window.
        auto first = std::make_unique<Win32Window>();
        check(first->open(L"first", {10, 10}, {320, 240}), "a plain window opens");
        check(classRegistered(), "the first open registers the class");
        // Kept because handle() gives the new window after the second open, while the check needs
        // the old one.
        const HWND firstHandle = first->handle();
        check(first->open(L"again", {20, 20}, {320, 240}), "the same window opens again");
        check(!IsWindow(firstHandle) && IsWindow(first->handle()), "opening again destroys the earlier window");

        auto second = std::make_unique<Win32Window>();
        check(second->open(L"second", {30, 30}, {320, 240}), "a second window opens");
        first.reset();
        check(classRegistered(), "the class stays while a window object lives");
        // close() ends the window but leaves the object, which still holds the class; the reset
        // below gives it up.
        second->close();
        check(classRegistered(), "closing keeps the class while its object lives");
        second.reset();
        check(!classRegistered(), "the class goes with the last window object");
    }
    // By now no window object is left and the class is gone, so this open has to register it
    // afresh.
    Win32Window third;
    check(third.open(L"third", {10, 10}, {320, 240}) && classRegistered(), "the class is registered again");
    return s_failures;
}

// --- launch ------------------------------------------------------------------

int launch(const wchar_t* program)
{
    std::wstring command = std::wstring(L"\"") + program + L"\" a ";
    // Appended as a bare unit: the program receives the arguments a, a lone high surrogate, and b.
    command.push_back(wchar_t(0xD800));
    command += L" b";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // Reported without check(), because this mode returns the program's own exit code and not the
    // failure count. 100 stands for a program that could not be started.
    if (!CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::printf("FAIL launch: CreateProcess %lu\n", GetLastError());
        return 100;
    }
    WaitForSingleObject(process.hProcess, 60000);
    // 100 stays if the code cannot be read. A program still running after the 60 seconds gives
    // STILL_ACTIVE (259).
    DWORD code = 100;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

// --- instance ----------------------------------------------------------------

// The mutex a running copy holds, with no window of it anywhere.
const wchar_t* const kInstanceMutex = L"Local\\Zelvaro.SingleInstance";

// Owns the process and thread handles of a started program and closes them at the end of the
// scope. A copy would close them a second time, which is why start() fills one in by reference.
struct Started {
    PROCESS_INFORMATION info{};
    bool ok = false;
    ~Started()
    {
        // With ok false, CreateProcessW failed and left no handles to close.
        if (!ok)
            return;
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
};

void start(const wchar_t* program, Started& started)
{
    std::wstring command = std::wstring(L"\"") + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    started.ok =
        CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started.info);
}

// Waits for the program and returns its code. One that overruns is ended, so that it does not run
// on beside the next step, and 99 is returned, which matches neither 0 nor 1 as the checks expect.
DWORD exitCodeOf(const Started& started, DWORD waitMs)
{
    if (WaitForSingleObject(started.info.hProcess, waitMs) != WAIT_OBJECT_0) {
        TerminateProcess(started.info.hProcess, 99);
        return 99;
    }
    DWORD code = 99;
    GetExitCodeProcess(started.info.hProcess, &code);
    return code;
}

// Carries the process to look for into EnumWindows and the box found back out.
struct BoxSearch {
    DWORD process;
    HWND box = nullptr;
};

// Picks the first visible dialog of the given process; #32770 is the system's window class for
// dialogs, message boxes among them. Returning FALSE stops the enumeration, so box keeps that
// first match.
BOOL CALLBACK findBox(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<BoxSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (owner == search->process && std::wcscmp(name, L"#32770") == 0 && IsWindowVisible(window)) {
        search->box = window;
        return FALSE;
    }
    return TRUE;
}

// Joins the texts of the box's children with nothing between them, the button's caption included,
// so the caller searches for a phrase and does not compare the whole. A text is cut at 511
// characters.
BOOL CALLBACK collectText(HWND child, LPARAM param)
{
    wchar_t text[512] = {};
    GetWindowTextW(child, text, 512);
    *reinterpret_cast<std::wstring*>(param) += text;
    return TRUE;
}

// Whether the test engine's log (VELU_TEST_LOG) says an engine view was made.
bool engineStarted()
{
    wchar_t path[MAX_PATH] = {};
    // Without the variable there is no log to read, and the answer is the same as for an engine
    // that was not started.
    if (!GetEnvironmentVariableW(L"VELU_TEST_LOG", path, MAX_PATH))
        return false;
    FILE* log = _wfopen(path, L"rb");
    if (!log)
        return false;
    std::string text;
    char chunk[4096];
    // Reads up to 4096 bytes at a time until fread returns 0, so the log may be of any length.
    for (size_t n; (n = std::fread(chunk, 1, sizeof(chunk), log)) > 0;)
        text.append(chunk, n);
    std::fclose(log);
    // The test engine begins its line with this word whether making the view succeeds or fails.
    return text.find("view_create") != std::string::npos;
}

// The test engine appends to its log, so a line from an earlier start would be taken for the next
// one's. Call this before the start whose log is to be read.
void clearEngineLog()
{
    wchar_t path[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"VELU_TEST_LOG", path, MAX_PATH))
        DeleteFileW(path);
}

// Plays the running copy in three states: alive without a window, ending, and crashed. Each part
// gives up the mutex before the next begins, since the next has to create and own it itself.
int instance(const wchar_t* program)
{
    // A copy that holds the mutex and never shows a window: the start says so and ends with code 1.
    {
        HANDLE held = CreateMutexW(nullptr, TRUE, kInstanceMutex);
        // GetLastError has to be read straight after the creation. ERROR_ALREADY_EXISTS would mean
        // that some other copy has the mutex and this thread does not own it.
        check(held && GetLastError() != ERROR_ALREADY_EXISTS, "the test holds the one-copy mutex");
        clearEngineLog();
        Started started;
        start(program, started);
        check(started.ok, "a start beside a windowless copy runs");
        BoxSearch search{started.info.dwProcessId};
        // Up to 300 rounds with pauses of 100 ms, about 30 seconds. The program itself searches
        // for 50 times 100 ms, about 5 seconds, before it shows the box. The loop also ends when
        // the program does.
        for (int i = 0; i < 300 && !search.box && WaitForSingleObject(started.info.hProcess, 0) == WAIT_TIMEOUT; ++i) {
            EnumWindows(findBox, reinterpret_cast<LPARAM>(&search));
            if (!search.box)
                Sleep(100);
        }
        check(search.box != nullptr, "a start beside a windowless copy says why it ends");
        std::wstring text;
        if (search.box) {
            // The text is collected before the box is told to close, as its children go with it.
            // The command acts like a press of OK and is posted, so this side does not wait for
            // the other process.
            EnumChildWindows(search.box, collectText, reinterpret_cast<LPARAM>(&text));
            PostMessageW(search.box, WM_COMMAND, IDOK, 0);
        }
        // The phrase is from the English message, so the check needs a user interface language
        // other than Arabic and Urdu.
        check(text.find(L"already running") != std::wstring::npos, "the message says a copy is already running",
              toUtf8(text.c_str()));
        const DWORD code = exitCodeOf(started, 30000);
        check(code == 1, "a start beside a windowless copy ends with code 1", std::to_string(code));
        // The program settles whether it is the one copy before it makes its window, so the log
        // must hold no view.
        check(!engineStarted(), "a start beside a windowless copy makes no engine");
        ReleaseMutex(held);
        CloseHandle(held);
    }
    // The copy ends while the start looks for its window: the start runs.
    {
        HANDLE held = CreateMutexW(nullptr, TRUE, kInstanceMutex);
        clearEngineLog();
        Started started;
        start(program, started);
        // One second puts the release inside the program's search of about 5 seconds, so its wait
        // on the mutex succeeds and it goes on to run.
        Sleep(1000);
        ReleaseMutex(held);
        CloseHandle(held);
        const DWORD code = exitCodeOf(started, 60000);
        // Code 0 depends on the script "close": the test engine closes the window after its first
        // frame, which lets the program end by itself.
        check(code == 0 && engineStarted(), "a start runs once the copy it met ends", std::to_string(code));
    }
    // A copy that crashed holding the mutex: the start runs at once.
    {
        // Receives the mutex handle from the thread below. Keeping it open keeps the mutex in
        // existence after its owner is gone; without a handle the start would meet no mutex at
        // all.
        HANDLE abandoned = nullptr;
        HANDLE owner = CreateThread(
            nullptr, 0,
            [](void* out) -> DWORD {
                *static_cast<HANDLE*>(out) = CreateMutexW(nullptr, TRUE, kInstanceMutex);
                return 0;  // ends owning it: the mutex is abandoned
            },
            &abandoned, 0, nullptr);
        // The thread must have ended before the program starts, because its end is what turns the
        // mutex into an abandoned one.
        WaitForSingleObject(owner, INFINITE);
        CloseHandle(owner);
        clearEngineLog();
        Started started;
        start(program, started);
        const DWORD code = exitCodeOf(started, 60000);
        check(code == 0 && engineStarted(), "a start runs past a crashed copy's mutex", std::to_string(code));
        CloseHandle(abandoned);
    }
    return s_failures;
}

// --- resources ---------------------------------------------------------------

#pragma pack(push, 2)
struct IconGroupHeader {
    // Three 16-bit fields, six bytes without padding, at the head of an icon group. The entries
    // follow directly, so resources() finds the first at group + 1.
    WORD reserved;
    WORD type;
    WORD count;
};
#pragma pack(pop)

std::wstring versionString(const std::vector<BYTE>& block, const wchar_t* name)
{
    // Strings are looked up in this one table; a block that keeps them under another key gives an
    // empty text. The value found points into block and is copied on return.
    std::wstring path = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
    wchar_t* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
        return L"";
    return value;
}

int resources(const wchar_t* program)
{
    // Mapped as data, so the resources can be read without running the program's code.
    HMODULE module = LoadLibraryExW(program, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    check(module != nullptr, "program loads as data");
    if (!module)
        return s_failures;

    HRSRC icons = FindResourceW(module, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    const auto* group =
        icons ? static_cast<const IconGroupHeader*>(LockResource(LoadResource(module, icons))) : nullptr;
    check(group && group->count == 7, "icon group 101 holds seven sizes",
          group ? std::to_string(group->count) : "no group");
    // The walk below relies on seven entries being there, so it is skipped for another count,
    // which the check above has already reported.
    if (group && group->count == 7) {
        // Each 14-byte entry starts with its width and height (0 for 256).
        const auto* entry = reinterpret_cast<const BYTE*>(group + 1);
        std::string sizes;
        for (WORD i = 0; i < group->count; ++i, entry += 14)
            sizes += std::to_string(entry[0] ? entry[0] : 256) + "x" + std::to_string(entry[1] ? entry[1] : 256) + " ";
        // The order counts as well as the sizes, since the text is put together in the order of
        // the entries.
        check(sizes == "16x16 24x24 32x32 48x48 64x64 128x128 256x256 ", "icon sizes 16 to 256", sizes);
    }

    HRSRC manifestResource = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    std::string manifest;
    // The resource is not terminated by a null, so its length is passed along. The copy also
    // outlives FreeLibrary, unlike group, which points into the module.
    if (manifestResource)
        manifest.assign(static_cast<const char*>(LockResource(LoadResource(module, manifestResource))),
                        SizeofResource(module, manifestResource));
    check(manifest.find("level=\"asInvoker\"") != std::string::npos
              && manifest.find("uiAccess=\"false\"") != std::string::npos,
          "manifest asks for the invoker's privileges");
    check(manifest.find(">PerMonitorV2<") != std::string::npos, "manifest declares per-monitor DPI awareness v2");
    check(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}") != std::string::npos, "manifest declares Windows 10");
    FreeLibrary(module);

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program, &ignored);
    // A size of 0 gives an empty block; the conditions below test size first and then leave the
    // block alone.
    std::vector<BYTE> block(size);
    check(size > 0 && GetFileVersionInfoW(program, 0, size, block.data()), "version block present");
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    const bool hasFixed =
        size > 0 && VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed;
    // Each half packs two 16-bit numbers: 0x00000001 is 0 and 1, 0x00020003 is 2 and 3, together
    // 0.1.2.3.
    check(hasFixed && fixed->dwFileVersionMS == 0x00000001 && fixed->dwFileVersionLS == 0x00020003
              && fixed->dwProductVersionMS == 0x00000001 && fixed->dwProductVersionLS == 0x00020003,
          "file and product version 0.1.2.3");
    struct Expected {
        const wchar_t* name;
        const wchar_t* value;
    };
    // The text versions write the fourth number after a plus sign, 0.1.2+3, where the fixed block
    // above has it as an ordinary part.
    for (const Expected& e : {Expected{L"CompanyName", L"Zelvaro"}, Expected{L"ProductName", L"Zelvaro"},
                              Expected{L"FileDescription", L"Zelvaro"}, Expected{L"FileVersion", L"0.1.2+3"},
                              Expected{L"ProductVersion", L"0.1.2+3"}, Expected{L"InternalName", L"zelvaro"},
                              Expected{L"OriginalFilename", L"zelvaro.exe"}}) {
        const std::wstring value = size > 0 ? versionString(block, e.name) : L"";
        char name[64];
        std::snprintf(name, sizeof(name), "version %ls", e.name);
        // Narrowed unit by unit for the failure line, which is enough for the ASCII texts expected
        // here.
        check(value == e.value, name, std::string(value.begin(), value.end()));
    }
    return s_failures;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    // Without arguments the mode is empty, matches nothing below and ends at the usage line. So
    // does a mode that needs a program but was given none.
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"units")
        return units();
    if (mode == L"window")
        return window();
    if (mode == L"title-bar")
        return titleBar();
    if (mode == L"launch" && argc > 2)
        return launch(argv[2]);
    if (mode == L"resources" && argc > 2)
        return resources(argv[2]);
    if (mode == L"instance" && argc > 2)
        return instance(argv[2]);
    std::printf("usage: runner_test units|title-bar|window|launch <program>|resources <program>|instance <program>\n");
    return 2;
}
