/*
 * Puts a gate in front of a serial runner: requests pass straight to it, or while held are folded
 * into one flag that resuming turns into a single run. Instances must be owned by a shared_ptr,
 * since the coroutines keep the planner alive through shared_from_this.
 */
#include "core/notifications/notification_planner.h"

#include "core/notifications/serial_replan.h"
#include "core/state/scope_bound.h"
#include "core/state/wake_wait.h"

#include <utility>

namespace velu {

NotificationPlanner::NotificationPlanner(Scope& scope, const QString& name)
    : m_scope(&scope)
    , m_alive(scope.aliveToken())
    , m_serial(std::make_unique<SerialReplan>([this] { return quietOnceScopeGone(m_alive, runReplan()); }))
{
    m_serial->setObjectName(name);
}

NotificationPlanner::~NotificationPlanner() = default;

QCoro::Task<void> NotificationPlanner::replan()
{
    auto keep = shared_from_this();
    if (m_held) {
        m_missed = true;
        co_return;
    }
    co_await m_serial->request();
}

QCoro::Task<void> NotificationPlanner::hold()
{
    auto keep = shared_from_this();
    // Set before waiting, so no new request can prolong the series being waited for.
    m_held = true;
    WakeWait wait;
    QObject::connect(m_serial.get(), &SerialReplan::idle, &wait, &WakeWait::wake);
    while (m_serial->isRunning())
        co_await wait.next();
}

void NotificationPlanner::resume()
{
    if (!m_held)
        return;
    // Cleared before replan() is called, which would otherwise just mark itself missed again.
    m_held = false;
    if (std::exchange(m_missed, false))
        spawn(replan(), m_serial->objectName());
}

Scope& NotificationPlanner::scope() const
{
    if (!m_alive.alive())
        throw ProviderDisposedError("notification planner used after its scope");
    return *m_scope;
}

}  // namespace velu
