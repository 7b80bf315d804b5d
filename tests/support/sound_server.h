#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace velu::test {

// A private sound server for one test process: a PulseAudio daemon with one
// null sink, its runtime, state and home folders in a temporary directory, its
// socket put into PULSE_SERVER. Start it before anything in the process touches
// audio. When the environment already names a reachable server (scripts/test
// starts one), that one is used and nothing is started.
class TestSoundServer {
public:
    TestSoundServer();
    ~TestSoundServer();
    // False (with the reason in error()) when no server could be had.
    bool start();
    QString error() const { return m_error; }
    // True when this machine cannot run one at all (the packages are missing);
    // a developer machine may skip then, CI must not.
    bool unavailable() const { return m_unavailable; }

private:
    bool reachable(const QString& server) const;

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_error;
    bool m_unavailable = false;
};

// Starts the sound server for a test case: fails the test when it cannot be
// had, except on a developer machine (CI unset) without the packages, where it
// skips with how to get them.
#define VELU_REQUIRE_SOUND_SERVER(server)                                                                   \
    do {                                                                                                    \
        if (!(server).start()) {                                                                            \
            if ((server).unavailable() && qEnvironmentVariableIsEmpty("CI"))                                \
                QSKIP(qPrintable((server).error() + QStringLiteral(" (install them with scripts/setup)"))); \
            QFAIL(qPrintable((server).error()));                                                            \
        }                                                                                                   \
    } while (false)

}  // namespace velu::test
