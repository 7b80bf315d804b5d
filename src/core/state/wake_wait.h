#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <optional>
#include <stdexcept>
#include <utility>

namespace velu {

// What a coroutine awaits in a loop that checks, after each wake, whether what
// it waits for has come: connect the signals that may bring it to wake(). It
// holds one waiter and resumes it once, from the event loop, however many
// wakes came in the turn (so a wait may end with nothing new: check again); a
// wake with no waiter is dropped, and what it queued goes with it. QCoro's
// signal awaiter (0.8) instead delivers an emission queued behind the one that
// resumed it to an awaiter already gone: a signal emitted twice in a turn
// crashes a wait on it that has moved on.
class WakeWait : public QObject {
public:
    explicit WakeWait(QObject* parent = nullptr) : QObject(parent)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { resumeWaiter(); });
    }

    void wake()
    {
        if (!m_waiter || m_resumeQueued)
            return;
        m_resumeQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_resumeQueued = false;
                resumeWaiter();
            },
            Qt::QueuedConnection);
    }

    // Waits for the next wake, or at most `timeout` when one is given.
    auto next(std::optional<std::chrono::milliseconds> timeout = std::nullopt)
    {
        struct Awaiter {
            WakeWait& wait;
            std::optional<std::chrono::milliseconds> timeout;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> waiter)
            {
                if (wait.m_waiter)
                    throw std::logic_error("a wake wait has one waiter at a time");
                wait.m_waiter = waiter;
                if (timeout)
                    wait.m_timer.start(*timeout);
            }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this, timeout};
    }

private:
    void resumeWaiter()
    {
        m_timer.stop();
        if (const auto waiter = std::exchange(m_waiter, {}))
            waiter.resume();
    }

    QTimer m_timer;
    std::coroutine_handle<> m_waiter;
    bool m_resumeQueued = false;
};

}  // namespace velu
