#include "core/notifications/serial_replan.h"

#include "core/state/errors.h"
#include "core/state/wake_wait.h"

#include <QPointer>

namespace velu {

SerialReplan::SerialReplan(Run run, QObject* parent) : QObject(parent), m_run(std::move(run)) {}

QCoro::Task<void> SerialReplan::request()
{
    QPointer<SerialReplan> self(this);
    if (m_running) {
        m_again = true;
        const quint64 wanted = m_started + 1;
        // Runs that do not suspend finish several in a turn, each with its signal.
        WakeWait wait;
        connect(this, &SerialReplan::runFinished, &wait, &WakeWait::wake);
        connect(this, &QObject::destroyed, &wait, &WakeWait::wake);
        while (self && m_finished < wanted)
            co_await wait.next();
        co_return;
    }
    m_running = true;
    std::exception_ptr error;
    do {
        m_again = false;
        ++m_started;
        if (error)  // an earlier run failed and another one follows: do not lose it
            reportUncaughtError(std::exchange(error, nullptr), objectName());
        try {
            co_await m_run();
        } catch (...) {
            error = std::current_exception();
        }
        if (!self)
            break;
        ++m_finished;
        Q_EMIT runFinished();
    } while (self && m_again);
    if (self) {
        m_running = false;
        Q_EMIT idle();
    }
    if (error)
        std::rethrow_exception(error);
}

}  // namespace velu
