#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace velu::test {

// The system's screen reader listening to this process, on the accessibility
// bus of its environment (see runOnAccessBus): what it says is read from its
// debug log, an utterance a line. It runs under a process name and a
// preferences folder of its own, speaks through no synthesizer, and is
// stopped by its process id. Waits run the event loop: the reader reads the
// tree through this process's bridge, which answers on the interface thread.
class OrcaEar {
public:
    OrcaEar();
    ~OrcaEar();
    OrcaEar(const OrcaEar&) = delete;
    OrcaEar& operator=(const OrcaEar&) = delete;

    // Starts the reader and waits until it listens; false with the reason in error().
    bool start();
    QString error() const { return m_error; }

    // What it said since the last clear(), an utterance an entry, in order.
    QStringList said();
    void clear();
    // Waits up to 30 s for an utterance since the last clear() that `match`
    // takes, and returns it; empty when none came.
    QString waitFor(const std::function<bool(const QString&)>& match);
    // The same for an utterance that holds `text`.
    QString waitForSaying(const QString& text);
    // Runs the event loop for `ms` and returns what was said meanwhile (for
    // what must be said only once).
    QStringList saidWithin(int ms);

private:
    void readLog();

    QTemporaryDir m_home;
    QProcess m_process;
    qint64 m_read = 0;
    QByteArray m_pending;
    QStringList m_said;
    bool m_listening = false;
    QString m_error;
};

}  // namespace velu::test
