#pragma once

// A small C++ layer over the engine's C interface for host programs: the project
// as a value and the view controller as an owner. Header only, no toolkit, so the
// Linux and the Win32 host share it.

#include "velu_engine.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velu::engine {

// Name of the engine's asset folder inside the bundle's data folder.
inline constexpr const char* kAssetFolderName = "assets";

struct EngineProject {
    std::string assetsPath;
    std::string icuDataPath;
    std::string appLibraryPath;
    std::string entryName;  // empty: the application's default entry
    std::vector<std::string> entryArguments;

    // Paths are the data folder, the separator and a name; they stay relative and
    // the engine resolves them against the program's folder.
    static EngineProject forDataFolder(const std::string& folder, char separator)
    {
        EngineProject project;
        project.assetsPath = folder + separator + kAssetFolderName;
        project.icuDataPath = folder + separator + "icudtl.dat";
        project.appLibraryPath = folder + separator + "app.so";
        return project;
    }
};

class ViewController {
public:
    ViewController(int width, int height, const EngineProject& project)
    {
        std::vector<const char*> arguments;
        arguments.reserve(project.entryArguments.size());
        for (const std::string& argument : project.entryArguments)
            arguments.push_back(argument.c_str());
        VeluEngineProperties properties{};
        properties.assets_path = project.assetsPath.c_str();
        properties.icu_data_path = project.icuDataPath.c_str();
        properties.app_library_path = project.appLibraryPath.c_str();
        properties.entry_name = project.entryName.c_str();
        properties.entry_argument_count = static_cast<int>(arguments.size());
        properties.entry_arguments = arguments.data();
        VeluEngineProjectRef engineProject = VeluEngineProjectCreate(&properties);
        if (!engineProject) {
            std::fputs("engine: the project could not be created\n", stderr);
            return;
        }
        m_controller = VeluViewControllerCreate(width, height, engineProject);
        VeluEngineProjectDestroy(engineProject);
        if (!m_controller)
            std::fputs("engine: the view controller could not be created\n", stderr);
    }

    ~ViewController()
    {
        if (m_controller)
            VeluViewControllerDestroy(m_controller);
    }

    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    VeluEngineRef engine() const { return m_controller ? VeluViewControllerGetEngine(m_controller) : nullptr; }
    VeluViewRef view() const { return m_controller ? VeluViewControllerGetView(m_controller) : nullptr; }
    void* nativeView() const { return view() ? VeluViewGetNativeWindow(view()) : nullptr; }

    void forceRedraw() const
    {
        if (m_controller)
            VeluViewControllerForceRedraw(m_controller);
    }

    std::optional<intptr_t> handleTopLevelWindowProc(void* window, unsigned int message, uintptr_t wparam,
                                                     intptr_t lparam) const
    {
        intptr_t result = 0;
        if (m_controller
            && VeluViewControllerHandleTopLevelWindowProc(m_controller, window, message, wparam, lparam, &result))
            return result;
        return std::nullopt;
    }

private:
    VeluViewControllerRef m_controller = nullptr;
};

}  // namespace velu::engine
