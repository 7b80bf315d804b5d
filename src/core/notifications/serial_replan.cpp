#include "core/notifications/serial_replan.h"

#include "core/state/errors.h"

#include <QPointer>

#include <qcorosignal.h>

namespace velu {

SerialReplan::SerialReplan(Run run, QObject* parent) : QObject(parent), m_run(std::move(run)) {}

QCoro::Task<void> SerialReplan::request()
{
    QPointer<SerialReplan> self(this);
    if (m_running) {
        m_again = true;
        const quint64 wanted = m_started + 1;
        while (self && m_finished < wanted)
            co_await qCoro(this, &SerialReplan::runFinished);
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
