#include "engine_window.h"
#include "single_instance.h"
#include "utils.h"

#include <windows.h>

#include <objbase.h>

#include <memory>

namespace velu::runner {

int RunnerMain()
{
    // A console when started from one (or under a debugger), else no output at all.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        openDebugConsole();

    // A second start on the account brings the running window forward and ends;
    // one that finds no window to bring says so rather than ending unseen.
    SingleInstance instance;
    switch (instance.acquire()) {
    case SingleInstance::Outcome::run:
        break;
    case SingleInstance::Outcome::broughtForward:
        return EXIT_SUCCESS;
    case SingleInstance::Outcome::windowless:
        SingleInstance::sayWindowless();
        return EXIT_FAILURE;
    }

    // COM for this thread; plug-ins (file dialogs, sharing) need it.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    auto project = engine::EngineProject::forDataFolder("data", '\\');
    project.entryArguments = entryArguments();

    auto window = std::make_unique<EngineWindow>(std::move(project));
    if (!window->open(L"Zelvaro", {10, 10}, {1280, 720}))
        return EXIT_FAILURE;
    window->setQuitWhenClosed(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    CoUninitialize();
    window.reset();
    return EXIT_SUCCESS;
}

}  // namespace velu::runner

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int)
{
    return velu::runner::RunnerMain();
}
