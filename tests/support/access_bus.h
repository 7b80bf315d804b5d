#pragma once

#include <QList>
#include <QProcess>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>

namespace velu::test {

// Runs `test` (a Qt Test main: it makes its QApplication) on buses of its
// own, as a desktop with a screen reader has them: this program starts a
// private session bus and the accessibility bus launcher on it, runs itself
// again with both in its environment and the platform's accessibility on
// the X display, stops the launcher and the bus by process id, and returns
// the second run's exit code. In the second run it calls `test` alone.
int runOnAccessBus(int argc, char** argv, const std::function<int(int, char**)>& test);

// A screen reader's listener on the accessibility bus for this process (the
// at-spi client library, through the Python bindings): the events it hears,
// each a JSON object (see access_listener.py), and answers to questions
// about the tree. Waits run the event loop: the listener reads the tree
// through this process's bridge, which answers on the interface thread.
class AccessListener {
public:
    AccessListener();
    ~AccessListener();
    AccessListener(const AccessListener&) = delete;
    AccessListener& operator=(const AccessListener&) = delete;

    // Starts the listener and waits until it listens; false with the reason in error().
    bool start();
    QString error() const { return m_error; }

    // Every record heard since the last clear().
    const QList<nlohmann::json>& heard() const { return m_heard; }
    void clear() { m_heard.clear(); }
    // The first record heard since the last clear() that `match` takes,
    // waiting for it up to 30 s; an empty object when none came.
    nlohmann::json waitFor(const std::function<bool(const nlohmann::json&)>& match);
    // Asks `command` ("unnamed", "focus", "windows", "shown") and returns its answer.
    nlohmann::json ask(const QString& command);

private:
    void read();
    // Runs the event loop until `done` or `ms` have passed; whether it is done.
    bool spinUntil(const std::function<bool()>& done, int ms);

    QProcess m_process;
    QByteArray m_pending;
    QList<nlohmann::json> m_heard;
    QList<nlohmann::json> m_answers;
    QString m_error;
};

// Whether a record is of `kind` and from an object whose name (its
// description, for a description change) is `text`, and whose role is
// `role` when given.
bool heardAs(const nlohmann::json& record, const QString& kind, const QString& text, const QString& role = {});

// A record's field as text or number; empty or 0 when it has none of that type.
QString textOf(const nlohmann::json& record, const char* key);
int numberOf(const nlohmann::json& record, const char* key);
// A record as one line of JSON, for a failure's message.
QString oneLine(const nlohmann::json& record);

}  // namespace velu::test
