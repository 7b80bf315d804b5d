#include "host_window.h"
#include "single_instance.h"

#include <QApplication>

#include <memory>

// Same order as the Win32 host: the engine project for the "data" folder beside
// the program, the main window (which starts the engine and registers the
// plug-ins), then the event loop until the window is closed.
int main(int argc, char** argv)
{
    // A second start on the same account brings the running window forward and ends.
    velu::host::SingleInstance instance;
    if (!instance.acquire(velu::host::SingleInstance::dataFolder()))
        return 0;

    auto project = velu::engine::EngineProject::forDataFolder("data", '/');
    for (int i = 1; i < argc; ++i)
        project.entryArguments.emplace_back(argv[i]);

    auto window = std::make_unique<velu::host::EngineWindow>(std::move(project));
    if (!window->open(QStringLiteral("Zelvaro"), QPoint(10, 10), QSize(1280, 720)))
        return 1;
    window->setQuitWhenClosed(true);
    velu::host::EngineWindow* shown = window.get();
    instance.listen([shown] { shown->bringToFront(); });
    QApplication::exec();
    window.reset();
    return 0;
}
