/*
 * Gets a PulseAudio server for the test process, either the one PULSE_SERVER already names or a
 * daemon of its own. start() looks for the programs, tries the given server, then launches the
 * daemon and polls until it answers. Only then does it put the new address into the process
 * environment, where later audio clients look for it. The destructor ends the daemon.
 */
#include "support/sound_server.h"

#include "support/stop_process.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace velu::test {

TestSoundServer::TestSoundServer() = default;

TestSoundServer::~TestSoundServer()
{
    // Runs before the members are destroyed, so the daemon is stopped while its temporary folder
    // still exists. When a given server was used, the process never started and this returns at
    // once.
    stopProcess(m_daemon);
}

// Asks with a separate pactl process whose own environment names the server, so this process's
// PULSE_SERVER stays untouched. A pactl that cannot start, crashes, exits with an error or takes
// over 5 s counts as unreachable.
bool TestSoundServer::reachable(const QString& server) const
{
    QProcess info;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), server);
    info.setProcessEnvironment(env);
    info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    return info.waitForFinished(5000) && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0;
}

bool TestSoundServer::start()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (daemon.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty()) {
        // Set for this failure alone: the later ones leave it false, so VELU_REQUIRE_SOUND_SERVER
        // fails the test instead of skipping it.
        m_unavailable = true;
        m_error = QStringLiteral("no sound server: the packages pulseaudio and pulseaudio-utils are missing");
        return false;
    }
    const QString given = qEnvironmentVariable("PULSE_SERVER");
    if (!given.isEmpty() && reachable(given))
        return true;
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder for the sound server");
        return false;
    }
    const QString root = m_dir.path();
    const QString socket = root + QStringLiteral("/pulse/native");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Everything the daemon keeps goes under the temporary folder, never the user's.
    env.insert(QStringLiteral("HOME"), root);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), root + QStringLiteral("/pulse"));
    env.insert(QStringLiteral("PULSE_STATE_PATH"), root + QStringLiteral("/state"));
    // An address that was given but did not answer must not be passed on to the daemon.
    env.remove(QStringLiteral("PULSE_SERVER"));
    // No session bus: daemons of parallel tests would fight over the bus name
    // "org.PulseAudio1" (and one would end). Without DISPLAY, D-Bus cannot
    // autolaunch a bus either.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    env.remove(QStringLiteral("DISPLAY"));
    m_daemon.setProcessEnvironment(env);
    m_daemon.setProgram(daemon);
    // -n: no default configuration; --system is not needed even as root, the
    // per-user daemon only warns. Anonymous access spares a cookie file.
    m_daemon.setArguments({QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("--use-pid-file=no"),
                           QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
                           QStringLiteral("--log-target=stderr"), QStringLiteral("--log-level=error"),
                           QStringLiteral("--load=module-null-sink sink_name=velu_test_sink"),
                           QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket});
    // The log goes to stderr; merging it into stdout lets readAll() put it into the error messages
    // below.
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    m_daemon.start();
    if (!m_daemon.waitForStarted(10000)) {
        m_error = QStringLiteral("pulseaudio did not start: ") + m_daemon.errorString();
        return false;
    }
    const QString server = QStringLiteral("unix:") + socket;
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        // A daemon that has ended will never answer, so its output is reported without waiting out
        // the deadline.
        if (m_daemon.state() == QProcess::NotRunning) {
            m_error = QStringLiteral("pulseaudio ended: ") + QString::fromUtf8(m_daemon.readAll());
            return false;
        }
        // The file check is cheap and spares a pactl run while there is no socket yet; pactl then
        // proves that the daemon really answers on it.
        if (QFileInfo::exists(socket) && reachable(server)) {
            qputenv("PULSE_SERVER", server.toUtf8());
            return true;
        }
        // Serves as the pause between tries: it lasts up to 100 ms but returns early if the daemon
        // ends, which the next round then reports.
        m_daemon.waitForFinished(100);
    }
    m_error = QStringLiteral("pulseaudio did not answer in time: ") + QString::fromUtf8(m_daemon.readAll());
    return false;
}

}  // namespace velu::test
