/*
 * Runs the event loop turn by turn, each ended by a zero-timer.
 */
#include "support/event_loop.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <memory>

namespace velu::test {

bool drainEventLoop(int turns, int timeoutMs)
{
    for (int i = 0; i < turns; ++i) {
        // Shared with the timer's callback, which may still fire after a timed-out wait has left
        // this function.
        auto reached = std::make_shared<bool>(false);
        QTimer::singleShot(0, [reached] { *reached = true; });
        if (!QTest::qWaitFor([reached] { return *reached; }, timeoutMs))
            return false;
        QCoreApplication::sendPostedEvents();
    }
    return true;
}

}  // namespace velu::test
