#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace velu::host {
namespace {

// The copy that holds the lock may still be starting, before it listens: a
// later start tries for this long before it gives up and exits all the same.
constexpr int kConnectAttempts = 50;
constexpr int kConnectPauseMs = 100;

// A socket's path must fit in sockaddr_un.
constexpr qsizetype kSocketPathLimit = sizeof(sockaddr_un::sun_path) - 1;

// Asks the copy listening at `path` for its window. Plain POSIX: the second
// copy makes no application object.
bool askForWindow(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.size() > kSocketPathLimit)
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    // The connection is the ask: the running copy comes forward on it and
    // closes it at once, so nothing is written (a write after that close
    // would end this copy by SIGPIPE).
    const bool asked = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return asked;
}

}  // namespace

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::dataFolder()
{
    // The same folder as the application's support folder (core/platform/standard_folders).
    const QString subfolder = QStringLiteral("Zelvaro/Zelvaro");
    const QString root = qEnvironmentVariable("VELU_FOLDERS_ROOT");
    if (!root.isEmpty())
        return QDir(root).filePath(QStringLiteral("Roaming/") + subfolder);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(subfolder);
}

QString SingleInstance::socketPath(const QString& folder)
{
    const QString beside = QDir(folder).filePath(QStringLiteral("instance.socket"));
    if (QFile::encodeName(beside).size() <= kSocketPathLimit)
        return beside;
    // A folder too deep for a socket's path: one named by it in the temporary folder.
    const QByteArray key = QCryptographicHash::hash(QFile::encodeName(folder), QCryptographicHash::Sha256).toHex();
    return QDir(QDir::tempPath()).filePath(QStringLiteral("zelvaro-%1.socket").arg(QString::fromLatin1(key.left(16))));
}

bool SingleInstance::acquire(const QString& folder)
{
    m_folder = folder;
    QDir().mkpath(folder);
    m_lock = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("instance.lock")));
    // A lock left by a copy that ended without letting go names a process
    // that is gone, and is taken over; a running copy's lock never goes stale.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    if (m_lock->error() != QLockFile::LockFailedError) {
        // No lock can be made here (a read-only folder): run unguarded rather than not at all.
        m_lock.reset();
        return true;
    }
    m_lock.reset();
    const QString path = socketPath(folder);
    for (int i = 0; i < kConnectAttempts && !askForWindow(path); ++i)
        QThread::msleep(kConnectPauseMs);
    return false;
}

bool SingleInstance::listen(std::function<void()> activate)
{
    if (!m_lock)
        return false;
    const QString path = socketPath(m_folder);
    // We hold the lock: a socket file left there is a crashed copy's.
    QLocalServer::removeServer(path);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path))
        return false;
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(),
                     [server = m_server.get(), activate = std::move(activate)] {
                         while (QLocalSocket* socket = server->nextPendingConnection()) {
                             socket->abort();
                             socket->deleteLater();
                             if (activate)
                                 activate();
                         }
                     });
    return true;
}

}  // namespace velu::host
