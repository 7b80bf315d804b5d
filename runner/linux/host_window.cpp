/*
 * Creates a hidden top-level widget, fills it with the engine's view and shows it when the engine
 * calls back for its next frame. open() builds the Frame and ends in onCreated(), where
 * EngineWindow starts its controller and passes the view to setContent(). Teardown runs through
 * close(), whether from a destructor, a reopening or the user's close, and stops the engine before
 * the frame is deleted.
 */
#include "host_window.h"

#include "native_plugins.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QVBoxLayout>

#include <utility>

namespace velu::host {

class HostWindow::Frame : public QWidget {
public:
    explicit Frame(HostWindow* owner) : m_owner(owner)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }

    void detach() { m_owner = nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        // Emptying m_owner first means the owner hears of one close at most, and of none after
        // detach().
        if (HostWindow* owner = std::exchange(m_owner, nullptr))
            owner->handleClosed();
    }

private:
    HostWindow* m_owner;
};

HostWindow::HostWindow() = default;

HostWindow::~HostWindow()
{
    close();
}

bool HostWindow::open(const QString& title, QPoint origin, QSize size)
{
    close();
    // At 144 DPI the factor is 1.5, so 1280 by 720 becomes 1920 by 1080; the casts drop fractions.
    const double scale = VeluDesktopGetDpiForMonitor(nullptr) / 96.0;
    auto* frame = new Frame(this);
    frame->setWindowTitle(title);
    frame->setGeometry(static_cast<int>(origin.x() * scale), static_cast<int>(origin.y() * scale),
                       static_cast<int>(size.width() * scale), static_cast<int>(size.height() * scale));
    frame->setAttribute(Qt::WA_DeleteOnClose);
    m_window = frame;
    return onCreated();
}

void HostWindow::close()
{
    onDestroyed();
    if (QWidget* window = m_window.data()) {
        m_window.clear();
        // The frame lives on until its deferred delete, so it must lose its pointer to an owner
        // that may be gone by then.
        static_cast<Frame*>(window)->detach();
        window->deleteLater();
    }
}

void HostWindow::handleClosed()
{
    // The frame deletes itself (WA_DeleteOnClose); forget it first.
    m_window.clear();
    close();
    if (m_quitWhenClosed)
        QCoreApplication::exit(0);
}

QRect HostWindow::clientArea() const
{
    return m_window ? m_window->contentsRect() : QRect();
}

void HostWindow::setContent(QWidget* content)
{
    m_content = content;
    if (!m_window || !content)
        return;
    m_window->layout()->addWidget(content);
    content->setGeometry(clientArea());
    content->setFocus();
}

void HostWindow::show()
{
    if (m_window)
        m_window->showNormal();
}

void HostWindow::bringToFront()
{
    if (!m_window)
        return;
    // A visible maximised window skips showNormal(), which would shrink it.
    if (m_window->isMinimized() || !m_window->isVisible())
        m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

EngineWindow::EngineWindow(engine::EngineProject project) : m_project(std::move(project)) {}

EngineWindow::~EngineWindow()
{
    // Called here because from the base destructor onDestroyed() would no longer reach this
    // class's override.
    close();
}

bool EngineWindow::onCreated()
{
    if (!HostWindow::onCreated())
        return false;
    const QRect frame = clientArea();
    // Ends an old engine before the new one is built; assignment alone would build first.
    m_controller.reset();
    m_controller = std::make_unique<engine::ViewController>(frame.width(), frame.height(), m_project);
    if (!m_controller->engine() || !m_controller->view())
        return false;
    registerNativePlugins(m_controller->engine());
    setContent(static_cast<QWidget*>(m_controller->nativeView()));
    VeluEngineSetNextFrameCallback(m_controller->engine(), &EngineWindow::showOnFirstFrame, this);
    m_controller->forceRedraw();
    return true;
}

void EngineWindow::onDestroyed()
{
    m_controller.reset();
}

void EngineWindow::showOnFirstFrame(void* window)
{
    static_cast<EngineWindow*>(window)->show();
}

}  // namespace velu::host
