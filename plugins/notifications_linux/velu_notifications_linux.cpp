// The notification facility on Linux. Pending notifications are kept here, by id,
// on a thread of the library's own; at each instant the notification goes to the
// desktop notification service (org.freedesktop.Notifications) of the session bus.
// The caller's threads only hand requests over and wait for the answer, so the
// library does not depend on anybody else's event loop.
#include "core/notifications/velu_notifications_api.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDateTime>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

namespace {

constexpr auto kService = "org.freedesktop.Notifications";
constexpr auto kPath = "/org/freedesktop/Notifications";
constexpr auto kInterface = "org.freedesktop.Notifications";
// Re-check the wall clock at least this often, so that a suspended machine or a
// clock change does not make a notification late by the length of the gap.
constexpr qint64 kMaxWaitMs = 30'000;

// One message per thread, so callers on different threads do not overwrite each other's. A success
// does not clear it.
thread_local std::string t_lastError;

// Returns the code it was given, so a caller can record the message and return in one statement.
int fail(int code, const QString& message)
{
    t_lastError = message.toStdString();
    return code;
}

struct Pending {
    qint64 atMs = 0;
    QString title;
    QString body;
};

// Lives on the library's thread; every member is used there only.
class Deliverer : public QObject {
public:
    Deliverer(QString appName, QString appId)
        : m_appName(std::move(appName)), m_appId(std::move(appId)), m_timer(new QTimer(this))
    {
        // Single shot, because rearm() computes a fresh wait after each change. Precise, because
        // Qt's default coarse timer may be off by 5 percent, which is 1.5 s on a 30 s wait.
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, this, [this] { deliverDue(); });
    }

    // Returns an empty string on success. The fixed prefix makes a failure text non-empty even
    // when the bus gives no reason, and velu_notifications_init relies on that.
    QString connectBus()
    {
        m_bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("velu_notifications"));
        if (m_bus.isConnected())
            return {};
        const QString why = m_bus.lastError().message();
        return QStringLiteral("notifications: no session bus: %1")
            .arg(why.isEmpty() ? QStringLiteral("unknown error") : why);
    }

    int schedule(int32_t id, qint64 atMs, QString title, QString body)
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Checked before the map is touched, so a refused request leaves an earlier notification
        // with the same id in place. An accepted one replaces it.
        if (atMs <= now)
            return fail(VELU_NOTIFY_ARGUMENT, QStringLiteral("notifications: the instant must be in the future"));
        m_pending[id] = Pending{atMs, std::move(title), std::move(body)};
        rearm();
        return VELU_NOTIFY_OK;
    }

    // Cancelling an id that is not pending, or was already delivered, also succeeds.
    int cancel(int32_t id)
    {
        m_pending.erase(id);
        rearm();
        return VELU_NOTIFY_OK;
    }

    int cancelAll()
    {
        m_pending.clear();
        rearm();
        return VELU_NOTIFY_OK;
    }

    // Returns the number pending, not the number written: with 5 pending and a capacity of 3,
    // three ids are filled in and 5 is returned. Null ids only counts. Ids come in ascending
    // order, the order of the map.
    int pending(int32_t* ids, int capacity) const
    {
        int i = 0;
        for (const auto& [id, p] : m_pending) {
            if (ids && i < capacity)
                ids[i] = id;
            ++i;
        }
        return i;
    }

private:
    // Must follow each change to m_pending, as one timer serves all entries.
    void rearm()
    {
        if (m_pending.empty()) {
            m_timer->stop();
            return;
        }
        qint64 earliest = m_pending.begin()->second.atMs;
        for (const auto& [id, p] : m_pending)
            earliest = std::min(earliest, p.atMs);
        // An overdue entry gives a wait of 0. One 50 s away gives 30 s; that timeout finds nothing
        // due, and deliverDue() arms the timer again for the remaining 20 s.
        const qint64 wait = std::clamp<qint64>(earliest - QDateTime::currentMSecsSinceEpoch(), 0, kMaxWaitMs);
        m_timer->start(std::chrono::milliseconds(wait));
    }

    void deliverDue()
    {
        // The clock is read once, so the whole pass uses the same limit. Due entries leave the map
        // before they are sent.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        std::vector<std::pair<qint64, Pending>> due;
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (it->second.atMs <= now) {
                due.emplace_back(it->second.atMs, std::move(it->second));
                it = m_pending.erase(it);
            } else {
                ++it;
            }
        }
        // The map yields entries by id, but they should appear by time; the stable sort keeps id
        // order for equal instants. Ids 3, 5 and 7 due at 2000, 1000 and 1000 are sent as 5, 7, 3.
        std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [at, p] : due)
            send(p);
        rearm();
    }

    void send(const Pending& p)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                           QString::fromLatin1(kInterface), QStringLiteral("Notify"));
        QVariantMap hints;
        hints.insert(QStringLiteral("desktop-entry"), m_appId);
        // The argument types form the D-Bus signature, hence the explicit uint and int. The 0 asks
        // for a new notification instead of replacing one, and -1 leaves the display time to the
        // service.
        call << m_appName << uint(0) << QString() << p.title << p.body << QStringList() << hints << int(-1);
        // Asynchronous, so a slow service does not hold up the timer or waiting callers. The entry
        // is already out of m_pending, so a refusal is logged and not retried.
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [](QDBusPendingCallWatcher* w) {
            QDBusPendingReply<uint> reply = *w;
            if (reply.isError())
                qWarning("notifications: the desktop notification service refused a notification: %s",
                         qPrintable(reply.error().message()));
            w->deleteLater();
        });
    }

    QString m_appName;
    QString m_appId;
    QTimer* m_timer;
    // QDBusConnection has no default constructor, so this is a placeholder until connectBus()
    // assigns the real connection.
    QDBusConnection m_bus{QString()};
    std::map<int32_t, Pending> m_pending;
};

// Starts at none and moves to ready or failed. Nothing leaves failed, so a failed or shut down
// facility stays that way for the rest of the process.
enum class State { none, ready, failed };

// The mutex guards all the other fields. The thread and deliverer are set only while the state is
// ready.
struct Facility {
    std::mutex mutex;
    State state = State::none;
    QString failure;
    QThread* thread = nullptr;
    Deliverer* deliverer = nullptr;
};

Facility& facility()
{
    static Facility f;
    return f;
}

void shutDown()
{
    Facility& f = facility();
    std::lock_guard lock(f.mutex);
    if (!f.thread)
        return;
    // The deliverer owns a timer, which must be stopped on its own thread, so it is deleted there
    // while the event loop still runs. Only then can the thread quit, be waited for and be
    // deleted.
    QMetaObject::invokeMethod(
        f.deliverer, [d = f.deliverer] { delete d; }, Qt::BlockingQueuedConnection);
    f.deliverer = nullptr;
    f.thread->quit();
    f.thread->wait();
    delete f.thread;
    f.thread = nullptr;
    f.state = State::failed;
    f.failure = QStringLiteral("notifications: the application is shutting down");
}

// Runs fn on the library's thread and returns its answer.
template <class Fn>
int onLibraryThread(Fn fn)
{
    Facility& f = facility();
    Deliverer* d = nullptr;
    {
        std::lock_guard lock(f.mutex);
        if (f.state != State::ready)
            return fail(VELU_NOTIFY_STATE, QStringLiteral("notifications: used before a successful initialisation"));
        d = f.deliverer;
    }
    // A blocking queued call to the current thread would wait for itself forever, so fn is run
    // directly.
    if (QThread::currentThread() == d->thread())
        return fn(*d);
    // This answer stands if the call cannot be delivered and fn never runs.
    int result = VELU_NOTIFY_PLATFORM;
    std::string error;
    QMetaObject::invokeMethod(
        d,
        [&] {
            result = fn(*d);
            // fail() has set the message of the library's thread. It is copied out here and stored
            // again below for the caller's thread, where velu_notifications_last_error reads it.
            // The captures by reference hold because the caller is blocked meanwhile.
            if (result != VELU_NOTIFY_OK)
                error = t_lastError;
        },
        Qt::BlockingQueuedConnection);
    if (result != VELU_NOTIFY_OK)
        t_lastError = error;
    return result;
}

}  // namespace

extern "C" {

// Returns 1 on success and 0 on failure, unlike the other entries, which return status codes. Once
// ready, a further call returns 1 and its names are ignored. The lock is held throughout, so
// concurrent first calls start only one thread.
int velu_notifications_init(const char* app_name, const char* app_user_model_id, const char* activator_guid)
{
    Q_UNUSED(activator_guid);  // toasts only: the desktop service has no activator
    Facility& f = facility();
    std::lock_guard lock(f.mutex);
    if (f.state == State::ready)
        return 1;
    if (f.state == State::failed) {
        // Repeats the stored reason, so this caller's thread has the message as well.
        fail(VELU_NOTIFY_STATE, f.failure);
        return 0;
    }
    if (!QCoreApplication::instance()) {
        f.state = State::failed;
        f.failure = QStringLiteral("notifications: no application object in this process");
        fail(VELU_NOTIFY_STATE, f.failure);
        return 0;
    }
    auto* thread = new QThread;
    thread->setObjectName(QStringLiteral("velu_notifications"));
    auto* deliverer = new Deliverer(QString::fromUtf8(app_name ? app_name : ""),
                                    QString::fromUtf8(app_user_model_id ? app_user_model_id : ""));
    // Takes the child timer along. This has to be done from the thread that created the deliverer,
    // and before the blocking call below, which needs another thread to run it.
    deliverer->moveToThread(thread);
    thread->start();
    QString error;
    QMetaObject::invokeMethod(
        deliverer, [&] { error = deliverer->connectBus(); }, Qt::BlockingQueuedConnection);
    if (!error.isEmpty()) {
        // The same teardown order as in shutDown(). The facility's pointers were never set, and no
        // exit routine is registered.
        QMetaObject::invokeMethod(
            deliverer, [deliverer] { delete deliverer; }, Qt::BlockingQueuedConnection);
        thread->quit();
        thread->wait();
        delete thread;
        f.state = State::failed;
        f.failure = error;
        fail(VELU_NOTIFY_PLATFORM, error);
        return 0;
    }
    f.thread = thread;
    f.deliverer = deliverer;
    f.state = State::ready;
    // The thread must end before the application object does.
    qAddPostRoutine(shutDown);
    return 1;
}

// The instant is in milliseconds since the Unix epoch, UTC. A null title or body becomes an empty
// text.
int velu_notifications_schedule(int32_t id, int64_t at_epoch_ms, const char* title, const char* body)
{
    QString t = QString::fromUtf8(title ? title : "");
    QString b = QString::fromUtf8(body ? body : "");
    return onLibraryThread([&](Deliverer& d) { return d.schedule(id, at_epoch_ms, t, b); });
}

int velu_notifications_cancel(int32_t id)
{
    return onLibraryThread([&](Deliverer& d) { return d.cancel(id); });
}

int velu_notifications_cancel_all(void)
{
    return onLibraryThread([](Deliverer& d) { return d.cancelAll(); });
}

int velu_notifications_pending(int32_t* ids, int capacity)
{
    int count = 0;
    const int result = onLibraryThread([&](Deliverer& d) {
        // The count travels by capture because onLibraryThread treats any return value other than
        // VELU_NOTIFY_OK as a failure. Failures come back as the negated code.
        count = d.pending(ids, capacity);
        return VELU_NOTIFY_OK;
    });
    return result == VELU_NOTIFY_OK ? count : -result;
}

// The pointer belongs to the calling thread's string and holds until that thread's next failure or
// its end; a caller that needs the text longer must copy it.
const char* velu_notifications_last_error(void)
{
    return t_lastError.c_str();
}

}  // extern "C"
