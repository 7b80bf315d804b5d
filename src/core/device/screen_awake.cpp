/*
 * Holds the display awake between set(true) and set(false). On Windows one system call does it;
 * elsewhere the screen saver service hands out a cookie, which is kept in m_cookie and given back
 * by set(false) or, failing that, by the destructor.
 */
#include "core/device/screen_awake.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusPendingReply>

#include "core/platform/session_bus.h"

#include <qcorodbuspendingreply.h>
#include <qcorofuture.h>
#endif

namespace velu {

#ifdef Q_OS_WIN

PlatformScreenAwake::~PlatformScreenAwake() = default;

QCoro::Task<void> PlatformScreenAwake::set(bool on)
{
    // ES_CONTINUOUS makes the setting last until the next such call, and alone it ends the display
    // request. The state belongs to the calling thread, so on and off must come from the same one.
    SetThreadExecutionState(on ? (ES_CONTINUOUS | ES_DISPLAY_REQUIRED) : ES_CONTINUOUS);
    m_on = on;
    co_return;
}

#else

namespace {
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
}  // namespace

PlatformScreenAwake::~PlatformScreenAwake()
{
    if (m_cookie) {
        QDBusInterface saver(kService, kPath, kService, QDBusConnection::sessionBus());
        // A destructor cannot await, so the call is sent without waiting for a reply.
        saver.call(QDBus::NoBlock, QStringLiteral("UnInhibit"), m_cookie);
    }
}

QCoro::Task<void> PlatformScreenAwake::set(bool on)
{
    try {
        if (on == m_on)
            co_return;
        // Set before the first wait, so a second set(true) meanwhile returns early and does not
        // take another cookie over the first.
        m_on = on;
        // The connection is made on a pool thread; asked here while it is being
        // made, sessionBus() would hold the interface thread until it is.
        if (!co_await sessionBusReady())
            co_return;
        auto bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            co_return;
        QDBusInterface saver(kService, kPath, kService, bus);
        if (on) {
            QDBusPendingReply<quint32> reply =
                saver.asyncCall(QStringLiteral("Inhibit"), QStringLiteral("Zelvaro"), QStringLiteral("Counting zikr"));
            co_await reply;
            if (reply.isValid())
                m_cookie = reply.value();
        } else if (m_cookie) {
            const quint32 cookie = m_cookie;
            // Cleared before the wait, so the destructor cannot give the same cookie back again.
            m_cookie = 0;
            QDBusPendingReply<> reply = saver.asyncCall(QStringLiteral("UnInhibit"), cookie);
            co_await reply;
        }
    } catch (...) {
        // Keeping the screen on is a nicety: nothing to report.
    }
}

#endif

}  // namespace velu
