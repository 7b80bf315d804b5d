#pragma once

#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>

namespace velu {

// Runs a refresh once on the next turn of the event loop however often it is
// asked for before: provider listeners are called while a provider is still
// building, when reading it again would be circular, and several listeners
// firing for one change give one refresh. Dropped with its owner.
//
// The refresh runs from a timer, so nothing it throws may escape: the failure
// goes to `onError` (the page shows its error state there) or, without one,
// to reportUncaughtError.
class CoalescedRefresh {
public:
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    CoalescedRefresh(QObject* owner, std::function<void()> refresh, ErrorHandler onError = {});
    void request();
    // Runs the refresh now, guarded the same way (from an event handler, say).
    void runNow();
    bool isPending() const { return m_pending; }

private:
    QObject* m_owner;
    std::function<void()> m_refresh;
    ErrorHandler m_onError;
    bool m_pending = false;
};

}  // namespace velu
