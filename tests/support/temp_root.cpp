#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// Every temporary folder a test program makes lies in one folder of its own,
// removed when the program ends. A test removes its folders as it goes, but a
// write from work still running afterwards (a re-plan storing its ids) brings
// its folder back; this way nothing is left in the machine's temporary folder.
void useOwnTempRoot()
{
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/velu-test-XXXXXX"));
    if (!root.isValid())
        return;
    const QByteArray path = QDir::toNativeSeparators(root.path()).toLocal8Bit();
    for (const char* name : {"TMPDIR", "TMP", "TEMP"})
        qputenv(name, path);
}
Q_CONSTRUCTOR_FUNCTION(useOwnTempRoot)

// A test that runs no server of its own still asks the web service for packs
// and reciters; the asks go to a closed port here, never out of the machine,
// and the program shows its offline states as it would without a network.
void keepServiceAsksLocal()
{
    if (!qEnvironmentVariableIsSet("VELU_SERVICE_BASE"))
        qputenv("VELU_SERVICE_BASE", "http://127.0.0.1:9");
    if (!qEnvironmentVariableIsSet("VELU_RECITATION_PROXY"))
        qputenv("VELU_RECITATION_PROXY", "http://127.0.0.1:9/api/qf.php");
}
Q_CONSTRUCTOR_FUNCTION(keepServiceAsksLocal)

// A test that starts no session bus of its own talks to none. With no address
// the bus library launches one on the test display, shared by every test and
// left running after them, and a launch that stalls holds the test for good.
void keepOffTheDesktopBus()
{
    if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}
Q_CONSTRUCTOR_FUNCTION(keepOffTheDesktopBus)

}  // namespace
