/*
 * Hosts the engine's view inside the top-level window. Creation builds a controller from the
 * stored project, registers the plug-ins, adopts the view and forces a redraw; the window is shown
 * by the first-frame callback. Messages go to the controller first and reach the base class when
 * it gives no result.
 */
#include "engine_window.h"

#include "native_plugins.h"

#include <utility>

namespace velu::runner {

EngineWindow::EngineWindow(engine::EngineProject project) : m_project(std::move(project)) {}

EngineWindow::~EngineWindow()
{
    m_controller.reset();
}

bool EngineWindow::onCreated()
{
    if (!Win32Window::onCreated())
        return false;
    const RECT frame = clientArea();
    m_controller.reset();
    m_controller =
        std::make_unique<engine::ViewController>(frame.right - frame.left, frame.bottom - frame.top, m_project);
    if (!m_controller->engine() || !m_controller->view())
        return false;
    host::registerNativePlugins(m_controller->engine());
    setContent(static_cast<HWND>(m_controller->nativeView()));
    // The callback gets this window as a bare pointer; it is set before the redraw so that the
    // forced frame finds it.
    VeluEngineSetNextFrameCallback(m_controller->engine(), &EngineWindow::showOnFirstFrame, this);
    m_controller->forceRedraw();
    return true;
}

void EngineWindow::onDestroyed()
{
    m_controller.reset();
}

LRESULT EngineWindow::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (m_controller) {
        if (const auto result = m_controller->handleTopLevelWindowProc(window, message, wparam, lparam))
            return *result;
    }
    if (message == WM_FONTCHANGE && m_controller)
        VeluEngineReloadSystemFonts(m_controller->engine());
    return Win32Window::handleMessage(window, message, wparam, lparam);
}

void EngineWindow::showOnFirstFrame(void* window)
{
    static_cast<EngineWindow*>(window)->show();
}

}  // namespace velu::runner
