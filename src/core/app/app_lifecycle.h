#pragma once

#include "core/state/state.h"

#include <QObject>

#include <memory>

namespace velu {

// The window's life as the application sees it. The root view fires these from
// the real window; tests fire them by hand.
class AppLifecycle : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool firstFrameSeen() const { return m_firstFrame; }
    bool visible() const { return m_visible; }

    // Once per scope, after the first frame was drawn.
    void notifyFirstFrame();
    // The window came back to the foreground.
    void notifyResumed();
    void notifyHidden();
    void notifyShown();

Q_SIGNALS:
    void firstFrame();
    void resumed();
    void hidden();
    void shown();

private:
    bool m_firstFrame = false;
    bool m_visible = true;
};

inline const Provider<std::shared_ptr<AppLifecycle>> appLifecycleProvider{
    "appLifecycleProvider", [](Ref&) { return std::make_shared<AppLifecycle>(); }};

}  // namespace velu
