/*
 * Gives a test its own session bus and a notification service to put on one. TestSessionBus runs
 * the daemon, reads its address and exports it to the environment; NotificationServer connects to
 * the address it is given, and QtDBus turns incoming calls into calls of its slots. The
 * TestSessionBus object has to live as long as its bus is needed, since its destructor stops the
 * daemon.
 */
#include "support/notification_server.h"

#include "support/stop_process.h"

#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>

namespace velu::test {

TestSessionBus::TestSessionBus() = default;

TestSessionBus::~TestSessionBus()
{
    stopProcess(m_daemon);
}

bool TestSessionBus::start()
{
    m_daemon.setProgram(QStringLiteral("dbus-daemon"));
    // --nofork keeps the daemon as the direct child that stopProcess is given, and
    // --print-address=1 writes the address to standard output, which is read below.
    m_daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                           QStringLiteral("--print-address=1"),
                           // Its socket's folder in the program's own temporary folder, not the system's.
                           QStringLiteral("--address=unix:tmpdir=") + QDir::tempPath()});
    m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
    m_daemon.start();
    if (!m_daemon.waitForStarted(10000)) {
        m_error = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
        return false;
    }
    QDeadlineTimer deadline(10000);
    QByteArray line;
    // The address may come in pieces, so reading goes on to the newline; one deadline of 10 s
    // covers all the reads together.
    while (!line.contains('\n') && !deadline.hasExpired()) {
        if (!m_daemon.waitForReadyRead(int(deadline.remainingTime())))
            break;
        line += m_daemon.readAllStandardOutput();
    }
    m_address = QString::fromUtf8(line).trimmed();
    if (m_address.isEmpty()) {
        m_error =
            QStringLiteral("dbus-daemon printed no address: ") + QString::fromUtf8(m_daemon.readAllStandardError());
        return false;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    return true;
}

NotificationServer::NotificationServer(QObject* parent) : QObject(parent) {}

NotificationServer::~NotificationServer()
{
    if (m_bus)
        QDBusConnection::disconnectFromBus(m_bus->name());
}

bool NotificationServer::start(const QString& address)
{
    m_bus = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(address, QStringLiteral("test-notification-server")));
    if (!m_bus->isConnected())
        return false;
    // The object goes up before the name is taken, so a client that finds the service finds the
    // object too.
    if (!m_bus->registerObject(QStringLiteral("/org/freedesktop/Notifications"), this, QDBusConnection::ExportAllSlots))
        return false;
    return m_bus->registerService(QStringLiteral("org.freedesktop.Notifications"));
}

uint NotificationServer::Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                                const QString& body, const QStringList& actions, const QVariantMap& hints,
                                int expireTimeout)
{
    Q_UNUSED(replacesId);
    Q_UNUSED(appIcon);
    Q_UNUSED(actions);
    Q_UNUSED(expireTimeout);
    // Stored before the signal, so a slot on notified() already finds it in received().
    // `replacesId` is ignored: a replacing call adds another entry and gets a new id.
    m_received.append(Received{appName, summary, body, hints});
    Q_EMIT notified();
    return m_nextId++;
}

void NotificationServer::CloseNotification(uint id)
{
    Q_UNUSED(id);
}

QStringList NotificationServer::GetCapabilities()
{
    return {QStringLiteral("body")};
}

// QtDBus sends the return value first and then the reference parameters, so the reply holds four
// strings.
QString NotificationServer::GetServerInformation(QString& vendor, QString& version, QString& specVersion)
{
    vendor = QStringLiteral("velu-tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("test-notification-server");
}

}  // namespace velu::test

#include "moc_notification_server.cpp"
