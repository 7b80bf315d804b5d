#pragma once

#include "core/state/state.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace velu {

class AppLifecycle;

// The one place that decides when notifications are planned again. An invisible
// layer around the routed content that lives as long as the scope: after the
// first frame it re-plans prayer alerts (with the home-screen summary), installs
// the zikr presets (on a first run once the welcome pages are passed, so they
// are named in the language chosen there) and then re-plans zikr reminders,
// and re-plans occasion reminders; it re-plans again on every return to the foreground and when the
// place, the prayer settings, the alert settings or the occasion switch change.
// Each piece is started without waiting; their failures go to the handler of
// uncaught errors and do not stop the others.
class PrayerSchedulerBinding : public QWidget {
    Q_OBJECT
public:
    PrayerSchedulerBinding(Scope& scope, QWidget* child, QWidget* parent = nullptr);
    ~PrayerSchedulerBinding() override;

    QWidget* child() const { return m_child; }
    // Places the content, best made with this binding as its parent already.
    void setChild(QWidget* child);

private:
    void afterFirstFrame();
    void resumed();
    void startPrayerReplan();
    void startPresetsAndZikrReplan();
    void startZikrReplan();
    void startOccasionReplan();

    Scope& m_scope;
    QPointer<QWidget> m_child;
    std::shared_ptr<AppLifecycle> m_lifecycle;
    // Listens for the end of the first run while the presets wait for it.
    Subscription m_firstRun;
    bool m_awaitingFirstRun = false;
};

}  // namespace velu
