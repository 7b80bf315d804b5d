#include "host_window.h"

#include <QApplication>

#include <memory>

// Same order as the Win32 host: the engine project for the "data" folder beside
// the program, the main window (which starts the engine and registers the
// plug-ins), then the event loop until the window is closed.
int main(int argc, char** argv)
{
    auto project = velu::engine::EngineProject::forDataFolder("data", '/');
    for (int i = 1; i < argc; ++i)
        project.entryArguments.emplace_back(argv[i]);

    auto window = std::make_unique<velu::host::EngineWindow>(std::move(project));
    if (!window->open(QStringLiteral("Zelvaro"), QPoint(10, 10), QSize(1280, 720)))
        return 1;
    window->setQuitWhenClosed(true);
    QApplication::exec();
    window.reset();
    return 0;
}
