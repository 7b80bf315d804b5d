/*
 * Merges refresh requests into one run through a zero timer and the m_pending flag, and catches
 * what the refresh or its error handler throws.
 */
#include "core/ui/coalesced_refresh.h"

#include "core/state/errors.h"

#include <QTimer>

namespace velu {

CoalescedRefresh::CoalescedRefresh(QObject* owner, std::function<void()> refresh, ErrorHandler onError)
    : m_owner(owner), m_refresh(std::move(refresh)), m_onError(std::move(onError))
{
}

void CoalescedRefresh::request()
{
    if (m_pending) {
        return;
    }
    m_pending = true;
    // The owner is the timer's context, so its destruction drops the call. The callback uses this
    // object, which must still exist then.
    QTimer::singleShot(0, m_owner, [this] {
        // A runNow() in between has cleared the flag, and the refresh is not repeated.
        if (m_pending)
            runNow();
    });
}

void CoalescedRefresh::runNow()
{
    // Cleared first, so a request made during the refresh schedules another.
    m_pending = false;
    try {
        m_refresh();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!m_onError) {
            reportUncaughtError(error, m_owner->objectName() + QStringLiteral(" refresh"));
            return;
        }
        try {
            m_onError(error);
        } catch (...) {
            reportUncaughtError(std::current_exception(), m_owner->objectName() + QStringLiteral(" error state"));
        }
    }
}

}  // namespace velu
