#include "single_instance.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <utility>

namespace velu::host {
namespace {

// A refused connection with the lock held may meet a copy in the moment
// between taking the lock and listening (it listens before anything else):
// a later start tries this often before it calls the lock a crashed copy's.
constexpr int kConnectAttempts = 5;
constexpr int kConnectPauseMs = 100;
// Two starts that find the same stale lock: one takes it, the other then finds it held again.
constexpr int kTakeOverRounds = 3;

// A socket's path must fit in sockaddr_un.
constexpr qsizetype kSocketPathLimit = sizeof(sockaddr_un::sun_path) - 1;

std::optional<sockaddr_un> addressOf(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.size() > kSocketPathLimit)
        return std::nullopt;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    return address;
}

// Asks the copy listening at `path` for its window. Plain POSIX: the second
// copy makes no application object.
bool askForWindow(const QString& path)
{
    const std::optional<sockaddr_un> address = addressOf(path);
    if (!address)
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // The connection is the ask: the running copy comes forward on it and
    // closes it at once, so nothing is written (a write after that close
    // would end this copy by SIGPIPE).
    const bool asked = ::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(sockaddr_un)) == 0;
    ::close(fd);
    return asked;
}

// Listens at `path` for later starts, at once and without an application
// object: a start that meets the lock held and nobody listening takes the
// lock over, so the holder must listen before it does anything slow. The
// socket answers only this account. -1 when no socket can be made.
int listenAt(const QString& path)
{
    const std::optional<sockaddr_un> address = addressOf(path);
    if (!address)
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // We hold the lock: a socket file left there is a crashed copy's.
    ::unlink(address->sun_path);
    const mode_t mask = ::umask(0077);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(sockaddr_un)) == 0;
    ::umask(mask);
    if (!bound || ::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    if (m_listening >= 0) {
        // Never handed to a server: the socket goes with this copy.
        ::close(m_listening);
        QFile::remove(socketPath(m_folder));
    }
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
    // A lock whose pid names a process of this machine that is gone is taken
    // over by QLockFile itself; a running copy's lock never goes stale by age.
    m_lock->setStaleLockTime(0);
    const QString path = socketPath(folder);
    for (int round = 0;; ++round) {
        if (m_lock->tryLock(0)) {
            m_listening = listenAt(path);
            return true;
        }
        if (m_lock->error() != QLockFile::LockFailedError || round == kTakeOverRounds)
            break;
        for (int i = 0; i < kConnectAttempts; ++i) {
            if (askForWindow(path)) {
                m_lock.reset();
                return false;
            }
            QThread::msleep(kConnectPauseMs);
        }
        // Held, and nobody listens on this account: the lock is a crashed
        // copy's that QLockFile cannot judge (empty, unreadable, another
        // machine's name). Its removal fails while a live copy holds it here.
        m_lock->removeStaleLockFile();
    }
    // No lock can be taken here (a read-only folder, a lock that will not
    // go): run unguarded rather than not at all.
    qWarning().noquote() << "Zelvaro: the instance lock in" << folder << "could not be taken; starting without it";
    m_lock.reset();
    return true;
}

bool SingleInstance::listen(std::function<void()> activate)
{
    if (!m_lock)
        return false;
    if (m_listening < 0)
        m_listening = listenAt(socketPath(m_folder));
    if (m_listening < 0)
        return false;
    m_server = std::make_unique<QLocalServer>();
    if (!m_server->listen(qintptr(std::exchange(m_listening, -1))))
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
