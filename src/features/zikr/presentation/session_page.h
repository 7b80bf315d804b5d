#pragma once

#include "core/state/state.h"
#include "features/zikr/application/session_controller.h"
// The screen's clock text and steps band, for those who lay it out or test it.
#include "features/zikr/presentation/session_clock.h"
#include "features/zikr/presentation/zikr_steps_strip.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QStackedLayout;

namespace velu {

class CoalescedRefresh;
class RouteArgs;
class ScreenAwake;
class SessionFrame;

// The counting screen of one zikr ("/zikr/{id}/session"): the items as a strip
// of steps, the current item's content, the session clocks and the tap area
// with the tasbih ring. The session itself is the controller's; this screen
// shows it, forwards taps, pauses it while the window is hidden and resumes it
// when shown, and keeps the display awake while it is open (when the counter
// settings say so). A missing zikr, one without items or a failed load shows
// NotFoundPage. Holds the controller while it lives.
class SessionPage : public QWidget {
    Q_OBJECT
public:
    SessionPage(Scope& scope, qint64 id, QWidget* parent = nullptr);
    ~SessionPage() override;

    static QWidget* fromRoute(Scope& scope, const RouteArgs& args, QWidget* parent);

    qint64 zikrId() const { return m_id; }
    bool isNotFound() const;
    bool isLoading() const;
    // Whether this screen switched keep-awake on when it opened.
    bool keepsScreenAwake() const { return bool(m_awake); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void showNotFound();
    SessionController& controller();

    Scope& m_scope;
    qint64 m_id;
    QStackedLayout* m_stack;
    QWidget* m_loading = nullptr;
    QWidget* m_notFound = nullptr;
    SessionFrame* m_frame = nullptr;
    // The interface language the frame was built in.
    QString m_language;
    std::shared_ptr<ScreenAwake> m_awake;
    std::unique_ptr<CoalescedRefresh> m_refresh;
    std::unique_ptr<CoalescedRefresh> m_clocks;
    std::unique_ptr<CoalescedRefresh> m_todayRefresh;
    Subscription m_session;
    Subscription m_tick;
    Subscription m_today;
};

}  // namespace velu
