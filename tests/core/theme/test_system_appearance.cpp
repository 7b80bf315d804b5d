// The "system" theme follows the desktop portal's color-scheme setting. A
// private session bus carries a stand-in portal (this machine has none), so
// the real D-Bus path is exercised: the read at start and the change signal.
#include "core/theme/system_appearance.h"
#include "support/notification_server.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

using namespace velu;

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint scheme = 1;  // prefer dark

public Q_SLOTS:
    // The portal wraps the value in one more variant than the signal does.
    QDBusVariant Read(const QString& group, const QString& key)
    {
        if (group == "org.freedesktop.appearance" && key == "color-scheme")
            return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(0u)));
    }
};

}  // namespace

class SystemAppearanceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_bus.start(), qPrintable(m_bus.error()));
        const QString address = m_bus.address();
        m_portalBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "fakePortal"));
        QVERIFY(m_portalBus->isConnected());
        QVERIFY(m_portalBus->registerObject(kPath, &m_portal, QDBusConnection::ExportAllSlots));
        QVERIFY(m_portalBus->registerService(kService));
    }

    void cleanupTestCase()
    {
        m_portalBus->unregisterService(kService);
        QDBusConnection::disconnectFromBus("fakePortal");
    }

    void followsPortalReadAndChanges()
    {
        SystemAppearance& appearance = SystemAppearance::instance();
        QTRY_VERIFY(appearance.isDark());
        QSignalSpy changed(&appearance, &SystemAppearance::darkChanged);
        const auto emitScheme = [&](uint scheme) {
            QDBusMessage signal =
                QDBusMessage::createSignal(kPath, "org.freedesktop.portal.Settings", "SettingChanged");
            signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
                   << QVariant::fromValue(QDBusVariant(scheme));
            QVERIFY(m_portalBus->send(signal));
        };
        emitScheme(2);  // prefer light
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(!appearance.isDark());
        emitScheme(1);
        QTRY_COMPARE(changed.count(), 2);
        QVERIFY(appearance.isDark());
        // An override (tests, simulated changes) wins until cleared.
        appearance.setOverride(false);
        QVERIFY(!appearance.isDark());
        appearance.setOverride(std::nullopt);
        QVERIFY(appearance.isDark());
    }

private:
    velu::test::TestSessionBus m_bus;
    FakePortal m_portal;
    std::unique_ptr<QDBusConnection> m_portalBus;
};

QTEST_GUILESS_MAIN(SystemAppearanceTest)
#include "test_system_appearance.moc"
