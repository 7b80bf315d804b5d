/*
 * Runs a test program on a session bus and an accessibility bus of its own, and drives a Python
 * process that listens on the latter. runOnAccessBus is passed through twice: the first pass sets
 * up the buses and starts the same executable again, the second finds a variable in its
 * environment and goes straight to the test. There AccessListener sends commands as lines to the
 * listener's input and gets JSON objects back, one per line. read() sorts these into answers,
 * which ask() waits for, and events, which waitFor() searches.
 */
#include "support/access_bus.h"

#include "core/json/json.h"

#include "support/env.h"
#include "support/notification_server.h"
#include "support/stop_process.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include <cstdio>

namespace velu::test {
namespace {

// Its mere presence marks the second run. Without it in the child's environment the program would
// start buses and itself again without end.
constexpr char kSecondRun[] = "VELU_ACCESS_BUS_RUN";
constexpr int kWaitMs = 30000;

void fail(const QString& why)
{
    std::fprintf(stderr, "accessibility bus: %s\n", qPrintable(why));
}

// The accessibility bus's address, as the launcher hands it to every client
// (the bridge and the listener ask it themselves: a bus named in
// AT_SPI_BUS_ADDRESS leaves Qt's bridge off); empty when it gives none.
QString askBusAddress(const QString& sessionAddress, QProcess& launcher)
{
    // The connection goes by a name of its own, so it stays apart from the process's default
    // session bus connection.
    QDBusConnection session = QDBusConnection::connectToBus(sessionAddress, QStringLiteral("access-bus-query"));
    QString address;
    QDeadlineTimer deadline(kWaitMs);
    // The launcher may be running before it answers on the bus, so a failed call is tried again
    // after 50 ms. If the launcher exits, the loop ends at once instead of using up the 30 s.
    while (address.isEmpty() && !deadline.hasExpired() && launcher.state() == QProcess::Running) {
        const QDBusMessage ask =
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                           QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        const QDBusReply<QString> reply = session.call(ask, QDBus::Block, 5000);
        if (reply.isValid())
            address = reply.value();
        else
            QTest::qWait(50);
    }
    // Qt keeps a named connection in its own table until it is disconnected by that name.
    QDBusConnection::disconnectFromBus(session.name());
    return address;
}

}  // namespace

int runOnAccessBus(int argc, char** argv, const std::function<int(int, char**)>& test)
{
    // This comes before the QCoreApplication below: the test makes an application object itself,
    // and a process can have only one at a time.
    if (qEnvironmentVariableIsSet(kSecondRun))
        return test(argc, argv);
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        fail(QStringLiteral("no X display (run under xvfb-run)"));
        return 1;
    }
    // Declared ahead of the runtime folder and the launcher, so it is destroyed after both.
    TestSessionBus session;
    if (!session.start()) {
        fail(session.error());
        return 1;
    }
    // The launcher keeps its sockets in a runtime folder of its own and puts no
    // address on the display (shared by the tests that run beside this one).
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment launcherEnv = QProcessEnvironment::systemEnvironment();
    launcherEnv.remove(QStringLiteral("DISPLAY"));
    launcherEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess launcher;
    launcher.setProcessEnvironment(launcherEnv);
    launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    launcher.start(
        QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
        {QStringLiteral("--launch-immediately"), QStringLiteral("--a11y=1"), QStringLiteral("--screen-reader=1")});
    if (!launcher.waitForStarted(kWaitMs)) {
        fail(QStringLiteral("the bus launcher did not start: ") + launcher.errorString());
        return 1;
    }
    const QString busAddress = askBusAddress(session.address(), launcher);
    // Stays 1 unless the second run exits normally, so a missing bus, a failed start and a crash
    // all count as a failed test.
    int code = 1;
    if (busAddress.isEmpty()) {
        fail(QStringLiteral("the bus launcher gave no accessibility bus"));
    } else {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kSecondRun), QStringLiteral("1"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session.address());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // Qt's bridge lives in its X platform; it talks as a reader had switched it on.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        QProcess run;
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList arguments = QCoreApplication::arguments();
        // The first argument is the program's own name, which start() takes separately; the rest,
        // such as test function names, reach the second run unchanged.
        arguments.removeFirst();
        run.start(QCoreApplication::applicationFilePath(), arguments);
        // Only the start is bounded. The wait for the end has no limit, as a test may take as long
        // as it needs.
        if (!run.waitForStarted(kWaitMs))
            fail(QStringLiteral("the test did not start again: ") + run.errorString());
        else if (run.waitForFinished(-1) && run.exitStatus() == QProcess::NormalExit)
            code = run.exitCode();
        else
            fail(QStringLiteral("the test ended abnormally"));
    }
    // Both branches end up here, so the launcher is also stopped when it gave no address.
    stopProcess(launcher);
    return code;
}

AccessListener::AccessListener()
{
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] { read(); });
}

AccessListener::~AccessListener()
{
    // The listener meets the end of its input before stopProcess deals with it.
    m_process.closeWriteChannel();
    stopProcess(m_process);
}

bool AccessListener::start()
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The system's interpreter: the bindings are the distribution's.
    m_process.start(QStringLiteral("/usr/bin/python3"), {sourcePath(QStringLiteral("tests/support/access_listener.py")),
                                                         QString::number(QCoreApplication::applicationPid())});
    if (!m_process.waitForStarted(kWaitMs)) {
        m_error = QStringLiteral("the listener did not start: ") + m_process.errorString();
        return false;
    }
    // "ready" is not one of the answer kinds in read(), so it lands among the heard records, where
    // waitFor() looks.
    const nlohmann::json ready = waitFor([](const nlohmann::json& r) { return textOf(r, "kind") == "ready"; });
    if (ready.empty()) {
        m_error = QStringLiteral("the listener did not come to listen");
        return false;
    }
    // Drops the "ready" record and whatever came before it, so heard() starts out empty for the
    // test.
    clear();
    return true;
}

void AccessListener::read()
{
    // Output arrives in pieces of any size, so an unfinished line is kept for the next call: after
    // {"a":1}, a newline and {"b", one record is taken and {"b" stays in m_pending.
    m_pending += m_process.readAllStandardOutput();
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        const std::optional<nlohmann::json> parsed = json::parse(line);
        // An empty object is dropped along with unreadable lines, because waitFor() and ask()
        // return one to say that nothing came.
        if (!parsed || !parsed->is_object() || parsed->empty())
            continue;
        const nlohmann::json& record = *parsed;
        const QString kind = textOf(record, "kind");
        // These kinds answer a command. The reply to a new command needs its kind listed here, or
        // it goes to m_heard and ask() waits until its time runs out.
        if (kind == "unnamed" || kind == "focused" || kind == "windows" || kind == "shown")
            m_answers << record;
        else
            m_heard << record;
    }
}

bool AccessListener::spinUntil(const std::function<bool()>& done, int ms)
{
    // An event loop that sleeps not: the listener's every question to the
    // tree waits for this thread to answer it.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // read() was connected earlier, in the constructor, so it has sorted the new records before
    // the loop returns and done() is asked again.
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
    QObject::connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
    deadline.start(ms);
    // done() is asked first, so a record that is already there is found without running the loop.
    while (!done() && deadline.isActive() && m_process.state() == QProcess::Running)
        loop.exec();
    return done();
}

nlohmann::json AccessListener::waitFor(const std::function<bool(const nlohmann::json&)>& match)
{
    nlohmann::json found = nlohmann::json::object();
    spinUntil(
        [&] {
            // Searches from the oldest record and leaves the match in the list: a second wait for
            // the same thing returns the same record at once unless clear() is called in between.
            const auto it = std::ranges::find_if(m_heard, match);
            if (it != m_heard.end())
                found = *it;
            return it != m_heard.end();
        },
        kWaitMs);
    return found;
}

nlohmann::json AccessListener::ask(const QString& command)
{
    // An answer that came too late for an earlier command is thrown away here, so it is not taken
    // for the answer to this one.
    m_answers.clear();
    m_process.write(command.toUtf8() + '\n');
    spinUntil([this] { return !m_answers.isEmpty(); }, kWaitMs * 4);
    return m_answers.isEmpty() ? nlohmann::json::object() : m_answers.takeFirst();
}

bool heardAs(const nlohmann::json& record, const QString& kind, const QString& text, const QString& role)
{
    // A missing field reads as empty text, so an empty `text` also matches a record without a name
    // or description.
    return textOf(record, "kind") == kind && (role.isEmpty() || textOf(record, "role") == role)
           && textOf(record, kind == QLatin1String("description") ? "description" : "name") == text;
}

QString textOf(const nlohmann::json& record, const char* key)
{
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? json::text(it->get<std::string>()) : QString();
}

int numberOf(const nlohmann::json& record, const char* key)
{
    const auto it = record.find(key);
    // A fraction is cut off, so 2.7 gives 2.
    return it != record.end() && it->is_number() ? it->get<int>() : 0;
}

QString oneLine(const nlohmann::json& record)
{
    return QString::fromUtf8(json::dump(record));
}

}  // namespace velu::test
