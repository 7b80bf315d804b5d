#pragma once

#include "velu_engine_client.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

namespace velu::host {

// The host's top-level window, the Linux counterpart of the Win32 host's window:
// made hidden, filled by one content widget, quitting the event loop on close
// when asked to.
class HostWindow {
public:
    HostWindow();
    virtual ~HostWindow();

    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // Origin and size are logical units, scaled by the screen's DPI over 96.
    bool open(const QString& title, QPoint origin, QSize size);
    void close();
    QRect clientArea() const;
    void setContent(QWidget* content);
    void setQuitWhenClosed(bool quitWhenClosed) { m_quitWhenClosed = quitWhenClosed; }
    void show();
    // Shows the window again (restored when minimised), raised and active.
    void bringToFront();

    QWidget* window() const { return m_window; }

protected:
    virtual bool onCreated() { return true; }
    virtual void onDestroyed() {}

private:
    class Frame;
    friend class Frame;
    void handleClosed();

    QPointer<QWidget> m_window;
    bool m_quitWhenClosed = false;
    QPointer<QWidget> m_content;
};

// The main window: runs the engine's view as its content and shows itself when
// the engine has drawn its first frame.
class EngineWindow : public HostWindow {
public:
    explicit EngineWindow(engine::EngineProject project);
    ~EngineWindow() override;

protected:
    bool onCreated() override;
    void onDestroyed() override;

private:
    static void showOnFirstFrame(void* window);

    engine::EngineProject m_project;
    std::unique_ptr<engine::ViewController> m_controller;
};

}  // namespace velu::host
