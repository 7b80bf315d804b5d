#pragma once

#include "core/state/state.h"

#include <QString>

#include <memory>

namespace velu {

class SerialReplan;

// The common frame of the notification planners: a service held by a provider
// of the scope it reads from, whose re-plans run one at a time (a request during
// a run makes it run once more afterwards). Keeps no state between re-plans.
class NotificationPlanner : public std::enable_shared_from_this<NotificationPlanner> {
public:
    NotificationPlanner(Scope& scope, const QString& name);
    virtual ~NotificationPlanner();

    // Completes when the plan is scheduled and its ids are stored. Failures end it
    // and keep the stored list.
    virtual QCoro::Task<void> replan();

    // Holds re-plans back and completes once a running one has ended, so
    // nothing is scheduled while the data reset erases the stores. Requests
    // made while held are dropped; resume() runs one in their place.
    QCoro::Task<void> hold();
    void resume();
    bool isHeld() const { return m_held; }

protected:
    // One re-plan; never runs twice at once.
    virtual QCoro::Task<void> runReplan() = 0;
    // The scope; throws ProviderDisposedError once it is gone.
    Scope& scope() const;
    AliveToken scopeToken() const { return m_alive; }

private:
    Scope* m_scope;
    AliveToken m_alive;
    std::unique_ptr<SerialReplan> m_serial;
    bool m_held = false;
    bool m_missed = false;
};

}  // namespace velu
