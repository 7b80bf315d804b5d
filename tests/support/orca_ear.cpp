/*
 * Runs a screen reader as a child process and turns its growing debug log into a list of
 * utterances. start() gives it a temporary home, then polls the log for the line that says it
 * listens. said(), clear() and the waits all go through readLog(), which appends new utterances to
 * one list that only clear() empties. Polling spins the event loop rather than sleeping, so this
 * process can answer the reader meanwhile.
 */
#include "support/orca_ear.h"

#include "support/env.h"
#include "support/stop_process.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

namespace velu::test {
namespace {

constexpr int kWaitMs = 30000;
constexpr char kUtterance[] = "SPEECH OUTPUT: '";
// The reader logs this once its listeners are registered, before it blocks in its loop.
constexpr char kListening[] = "ORCA: Starting ATSPI registry";

// Runs the event loop for up to `ms`, polling `done` every 50 ms.
bool spinUntil(const std::function<bool()>& done, int ms)
{
    // The timer quits the loop every 50 ms so that `done` and the deadline are looked at again;
    // without it exec() would not return. A `done` that is always false makes this a plain wait of
    // `ms`.
    QDeadlineTimer deadline(ms);
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    tick.start(50);
    while (!done() && !deadline.hasExpired())
        loop.exec();
    return done();
}

// The utterance of a log line: its text without the voice the log appends.
QString utteranceOf(const QString& rest)
{
    // Anchored at the line's end, so an apostrophe in the text survives: "it's on' voice=default"
    // gives "it's on".
    static const QRegularExpression voice(QStringLiteral("'(?: voice=\\S+)?(?:\\{.*\\})?$"));
    const QRegularExpressionMatch end = voice.match(rest);
    return end.hasMatch() ? rest.left(end.capturedStart()) : rest;
}

}  // namespace

OrcaEar::OrcaEar() = default;

OrcaEar::~OrcaEar()
{
    stopProcess(m_process);
}

bool OrcaEar::start()
{
    if (!m_home.isValid()) {
        m_error = QStringLiteral("no folder for the reader");
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Its settings, caches and speech folders are its own, not the user's.
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
    // Keeps desktop settings in memory, neither read from nor written to the user's.
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {sourcePath(QStringLiteral("tests/support/orca_ear.py")), m_home.filePath(QStringLiteral("prefs")),
                     m_home.filePath(QStringLiteral("orca.log"))});
    if (!m_process.waitForStarted(kWaitMs)) {
        m_error = QStringLiteral("the reader did not start: ") + m_process.errorString();
        return false;
    }
    // The wait also ends when the process dies, so `m_listening` is asked again afterwards to tell
    // the two outcomes apart.
    if (!spinUntil(
            [this] {
                readLog();
                return m_listening || m_process.state() != QProcess::Running;
            },
            kWaitMs * 2)
        || !m_listening) {
        m_error = QStringLiteral("the reader did not come to listen");
        return false;
    }
    // What it says of the desktop it finds is no part of a test.
    spinUntil([] { return false; }, 1000);
    clear();
    return true;
}

void OrcaEar::readLog()
{
    QFile log(m_home.filePath(QStringLiteral("orca.log")));
    if (!log.open(QIODevice::ReadOnly))
        return;
    // `m_read` counts the bytes already taken and `m_pending` keeps a last line still without its
    // newline. Decoding waits for the whole line, so a multi-byte character cut between two reads
    // comes out right.
    log.seek(m_read);
    const QByteArray more = log.readAll();
    m_read += more.size();
    m_pending += more;
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pending.left(end));
        m_pending.remove(0, end + 1);
        if (line.contains(QLatin1String(kListening)))
            m_listening = true;
        const qsizetype at = line.indexOf(QLatin1String(kUtterance));
        // sizeof counts the terminating null, hence the - 1: the marker is 16 characters long, so
        // the text starts at `at` + 16.
        if (at >= 0)
            m_said << utteranceOf(line.mid(at + qsizetype(sizeof(kUtterance)) - 1));
    }
}

QStringList OrcaEar::said()
{
    readLog();
    return m_said;
}

void OrcaEar::clear()
{
    // Reads first, so that lines logged but not yet read are dropped too instead of turning up as
    // new.
    readLog();
    m_said.clear();
}

QString OrcaEar::waitFor(const std::function<bool(const QString&)>& match)
{
    QString found;
    spinUntil(
        [&] {
            readLog();
            // Starts with the oldest entry and leaves the list as it is, so the same utterance can
            // match again until clear().
            const auto it = std::ranges::find_if(m_said, match);
            if (it != m_said.end())
                found = *it;
            return it != m_said.end();
        },
        kWaitMs);
    return found;
}

QString OrcaEar::waitForSaying(const QString& text)
{
    return waitFor([&text](const QString& said) { return said.contains(text); });
}

QStringList OrcaEar::saidWithin(int ms)
{
    // said() reaches back to the last clear(), so clear first to hear this stretch alone.
    spinUntil([] { return false; }, ms);
    return said();
}

}  // namespace velu::test
