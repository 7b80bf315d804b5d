#pragma once

#include "velu_engine_client.h"
#include "win32_window.h"

#include <memory>

namespace velu::runner {

// The main window: runs the engine's view as its content, offers its messages to
// the engine first and shows itself when the engine has drawn its first frame.
class EngineWindow : public Win32Window {
public:
    explicit EngineWindow(engine::EngineProject project);
    ~EngineWindow() override;

protected:
    LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    bool onCreated() override;
    void onDestroyed() override;

private:
    static void showOnFirstFrame(void* window);

    engine::EngineProject m_project;
    std::unique_ptr<engine::ViewController> m_controller;
};

}  // namespace velu::runner
