#include "core/ui/coalesced_refresh.h"

#include <QTimer>

namespace velu {

CoalescedRefresh::CoalescedRefresh(QObject* owner, std::function<void()> refresh)
    : m_owner(owner), m_refresh(std::move(refresh))
{
}

void CoalescedRefresh::request()
{
    if (m_pending) {
        return;
    }
    m_pending = true;
    QTimer::singleShot(0, m_owner, [this] {
        m_pending = false;
        m_refresh();
    });
}

}  // namespace velu
