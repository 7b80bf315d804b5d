#pragma once

#include <QObject>

#include <qcorotask.h>

#include <functional>

namespace velu {

// Runs one planner's re-plans one at a time. A request that arrives while a run
// is going on makes it run once more when that run ends (several such requests
// share that one run), so the list a planner stores always matches what it
// scheduled last and an older run never overwrites a newer one's alerts.
// UI thread only.
class SerialReplan : public QObject {
    Q_OBJECT
public:
    using Run = std::function<QCoro::Task<void>()>;
    explicit SerialReplan(Run run, QObject* parent = nullptr);

    // Completes when a run that started after this request has ended. Its error
    // reaches the request that started the running; the others complete quietly.
    QCoro::Task<void> request();
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    void runFinished();
    // No run is going on any more (after the last runFinished of a series).
    void idle();

private:
    Run m_run;
    bool m_running = false;
    bool m_again = false;
    quint64 m_started = 0;
    quint64 m_finished = 0;
};

}  // namespace velu
