#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace velu::test {

// A private session bus for one test process: a dbus-daemon of its own whose
// address is put into DBUS_SESSION_BUS_ADDRESS. Start it before anything in the
// process connects to the session bus.
class TestSessionBus {
public:
    TestSessionBus();
    ~TestSessionBus();
    // False (with the reason in error()) when no bus could be started.
    bool start();
    QString address() const { return m_address; }
    QString error() const { return m_error; }

private:
    QProcess m_daemon;
    QString m_address;
    QString m_error;
};

// The desktop notification service of the tests: owns
// org.freedesktop.Notifications on a bus and records every Notify call.
class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Received {
        QString appName;
        QString summary;
        QString body;
        QVariantMap hints;
    };

    explicit NotificationServer(QObject* parent = nullptr);
    ~NotificationServer() override;
    // Connects to the bus at `address` and takes the service name.
    bool start(const QString& address);

    const QList<Received>& received() const { return m_received; }
    void clear() { m_received.clear(); }

public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);

Q_SIGNALS:
    void notified();

private:
    std::unique_ptr<QDBusConnection> m_bus;
    QList<Received> m_received;
    uint m_nextId = 1;
};

}  // namespace velu::test
