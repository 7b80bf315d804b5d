#include "core/platform/session_bus.h"

#include <QDBusConnection>
#include <QtConcurrent/QtConcurrentRun>

namespace velu {

QFuture<bool> sessionBusReady()
{
    // Qt keeps the connection: later sessionBus() calls on any thread get it at once.
    static const QFuture<bool> ready = QtConcurrent::run([] { return QDBusConnection::sessionBus().isConnected(); });
    return ready;
}

}  // namespace velu
