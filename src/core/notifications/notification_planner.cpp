#include "core/notifications/notification_planner.h"

#include "core/notifications/serial_replan.h"

namespace velu {

NotificationPlanner::NotificationPlanner(Scope& scope, const QString& name)
    : m_scope(&scope), m_alive(scope.aliveToken()), m_serial(std::make_unique<SerialReplan>([this] { return runReplan(); }))
{
    m_serial->setObjectName(name);
}

NotificationPlanner::~NotificationPlanner() = default;

QCoro::Task<void> NotificationPlanner::replan()
{
    auto keep = shared_from_this();
    co_await m_serial->request();
}

Scope& NotificationPlanner::scope() const
{
    if (!m_alive.alive())
        throw ProviderDisposedError("notification planner used after its scope");
    return *m_scope;
}

}  // namespace velu
