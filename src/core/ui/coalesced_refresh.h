#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

namespace velu {

// Runs a refresh once on the next turn of the event loop however often it is
// asked for before: provider listeners are called while a provider is still
// building, when reading it again would be circular, and several listeners
// firing for one change give one refresh. Dropped with its owner.
class CoalescedRefresh {
public:
    CoalescedRefresh(QObject* owner, std::function<void()> refresh);
    void request();
    bool isPending() const { return m_pending; }

private:
    QObject* m_owner;
    std::function<void()> m_refresh;
    bool m_pending = false;
};

}  // namespace velu
