/*
 * Keeps one answer to whether dark mode is wanted and signals when it changes. The answer is the
 * override when one is set, else the last value the platform gave. On Windows that value is read
 * at construction and again from a native event filter; elsewhere it starts as light and is
 * updated by the portal, through one Read call and through change signals. These later updates go
 * through setSystemDark(), which emits only when the visible answer differs.
 */
#include "core/theme/system_appearance.h"

#include "core/platform/session_bus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFutureWatcher>

#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>
#include <QSettings>
#include <windows.h>
#endif

namespace velu {
namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");

// The portal's color-scheme: 1 prefers dark, 0 (no preference) and 2 light.
// Read() wraps the value in one more variant than SettingChanged does.
bool prefersDark(QVariant value)
{
    // Peels however many variant layers there are, so one function serves both the Read() reply
    // and the signal. A value that doesn't convert to a number ends as 0 and counts as light.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value.toUInt() == 1;
}

#ifdef Q_OS_WIN
bool windowsAppsUseDark()
{
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    // A missing registry value reads as 1, which means light.
    return personalize.value(QStringLiteral("AppsUseLightTheme"), 1).toInt() == 0;
}
#endif

}  // namespace

#ifdef Q_OS_WIN
struct SystemAppearance::Platform : QAbstractNativeEventFilter {
    explicit Platform(SystemAppearance* owner) : m_owner(owner) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "windows_generic_MSG")
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        // lParam may be null for other setting changes, so it is tested before being read as a
        // string.
        if (msg->message == WM_SETTINGCHANGE && msg->lParam
            && QString::fromWCharArray(reinterpret_cast<const wchar_t*>(msg->lParam)) == "ImmersiveColorSet")
            m_owner->setSystemDark(windowsAppsUseDark());
        // False lets the message go on to its normal handling; the filter only listens.
        return false;
    }
    SystemAppearance* m_owner;
};
#else
struct SystemAppearance::Platform {};
#endif

SystemAppearance& SystemAppearance::instance()
{
    // Not deleted at exit, so references to it stay valid through static destruction.
    static SystemAppearance* appearance = new SystemAppearance;
    return *appearance;
}

SystemAppearance::SystemAppearance()
{
    watchPlatform();
}

SystemAppearance::~SystemAppearance()
{
#ifdef Q_OS_WIN
    if (m_platform && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_platform.get());
#endif
}

bool SystemAppearance::isDark() const
{
    // An override of false also wins over a dark system; only an empty one falls through.
    return m_override.value_or(m_systemDark);
}

void SystemAppearance::setOverride(std::optional<bool> dark)
{
    const bool before = isDark();
    m_override = dark;
    // Compares the visible answer: on a dark system, a first override of true emits nothing, while
    // false emits darkChanged(false).
    if (isDark() != before)
        Q_EMIT darkChanged(isDark());
}

void SystemAppearance::setSystemDark(bool dark)
{
    const bool before = isDark();
    // Stored even while an override hides it, so clearing the override shows the latest system
    // value.
    m_systemDark = dark;
    if (isDark() != before)
        Q_EMIT darkChanged(isDark());
}

void SystemAppearance::portalSettingChanged(const QDBusMessage& message)
{
    const QList<QVariant> args = message.arguments();
    // The portal sends this signal for its other settings too, so both namespace and key have to
    // match.
    if (args.size() == 3 && args[0].toString() == kAppearance && args[1].toString() == kColorScheme)
        setSystemDark(prefersDark(args[2]));
}

void SystemAppearance::watchPlatform()
{
#ifdef Q_OS_WIN
    m_systemDark = windowsAppsUseDark();
    m_platform = std::make_unique<Platform>(this);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installNativeEventFilter(m_platform.get());
#else
    // The first frame does not wait for the bus; the portal answers
    // asynchronously in any case.
    auto* connecting = new QFutureWatcher<bool>(this);
    // Connected before setFuture(), so a future that is already finished is still noticed.
    connect(connecting, &QFutureWatcher<bool>::finished, this, [this, connecting] {
        if (connecting->result())
            watchPortal();
        connecting->deleteLater();
    });
    connecting->setFuture(sessionBusReady());
#endif
}

void SystemAppearance::watchPortal()
{
#ifndef Q_OS_WIN
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // D-Bus signal connections take the slot by its signature; there is no
    // member-pointer form.
    bus.connect(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"), this,
                SLOT(portalSettingChanged(QDBusMessage)));
    // Sent after the signal is connected, so a change made between the two steps isn't lost.
    QDBusMessage read =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("Read"));
    read << kAppearance << kColorScheme;
    // Asynchronous: start-up never waits for a portal that is slow or absent.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // On an error, which includes passing the 2000 ms limit, the current value stays: light,
        // unless a signal has already changed it.
        if (!reply.isError())
            setSystemDark(prefersDark(reply.value().variant()));
        call->deleteLater();
    });
#endif
}

}  // namespace velu
