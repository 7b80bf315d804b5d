/*
 * Runs the native notification library's C functions on a private worker thread and delivers each
 * result as a future of FacilityAnswer. initialize loads the library on the calling thread and
 * then queues the native start; scheduling, cancelling and listing only queue their work and do
 * not load anything, so they need an earlier initialize or registerPlugin. Without a loaded
 * library the queued task answers with the stored load error.
 */
#include "core/notifications/notification_facility.h"

#include "core/notifications/notification_errors.h"
#include "core/notifications/velu_notifications_api.h"
#include "core/platform/native_library.h"

#include <QDebug>
#include <QLibrary>
#include <QThreadPool>
#include <QtConcurrent>

namespace velu {

namespace {

constexpr auto kLibraryName = "velu_notifications";

using InitFn = int (*)(const char*, const char*, const char*);
using ScheduleFn = int (*)(int32_t, int64_t, const char*, const char*);
using CancelFn = int (*)(int32_t);
using CancelAllFn = int (*)();
using PendingFn = int (*)(int32_t*, int);
using LastErrorFn = const char* (*)();

}  // namespace

// A code not listed here becomes the base NotificationError, so catching that type covers every
// failing code.
void FacilityAnswer::throwIfFailed() const
{
    switch (code) {
    case VELU_NOTIFY_OK:
        return;
    case VELU_NOTIFY_ARGUMENT:
        throw NotificationArgumentError(error.toStdString());
    case VELU_NOTIFY_STATE:
        throw NotificationStateError(error.toStdString());
    default:
        throw NotificationError(error.toStdString());
    }
}

struct NotificationFacility::Native {
    bool registered = false;
    QString loadError;
    QLibrary library;
    InitFn init = nullptr;
    ScheduleFn schedule = nullptr;
    CancelFn cancel = nullptr;
    CancelAllFn cancelAll = nullptr;
    PendingFn pending = nullptr;
    LastErrorFn lastError = nullptr;
    QThreadPool worker;
    int initializeCount = 0;

    // init stands for the whole set: resolve clears it when one entry point is missing, so a
    // non-null init means all six functions can be called.
    bool loaded() const { return init != nullptr; }

    // Call it on the worker directly after the native call. The message comes from a separate
    // last-error function, and the single worker keeps other facility calls from running in
    // between.
    FacilityAnswer answer(int code) const
    {
        FacilityAnswer a;
        a.code = code;
        if (code != VELU_NOTIFY_OK)
            a.error = QString::fromUtf8(lastError());
        return a;
    }

    FacilityAnswer missing() const { return FacilityAnswer{VELU_NOTIFY_STATE, loadError, false, {}}; }

    bool resolve()
    {
        init = reinterpret_cast<InitFn>(library.resolve("velu_notifications_init"));
        schedule = reinterpret_cast<ScheduleFn>(library.resolve("velu_notifications_schedule"));
        cancel = reinterpret_cast<CancelFn>(library.resolve("velu_notifications_cancel"));
        cancelAll = reinterpret_cast<CancelAllFn>(library.resolve("velu_notifications_cancel_all"));
        pending = reinterpret_cast<PendingFn>(library.resolve("velu_notifications_pending"));
        lastError = reinterpret_cast<LastErrorFn>(library.resolve("velu_notifications_last_error"));
        if (init && schedule && cancel && cancelAll && pending && lastError)
            return true;
        init = nullptr;
        return false;
    }
};

NotificationFacility& NotificationFacility::instance()
{
    static NotificationFacility facility;
    return facility;
}

NotificationFacility::NotificationFacility() : m_native(std::make_unique<Native>())
{
    // One thread gives the ordering: tasks start in the order they were queued and never overlap.
    m_native->worker.setMaxThreadCount(1);
    // A negative expiry keeps that thread alive while idle, so the native calls keep coming from
    // the same thread.
    m_native->worker.setExpiryTimeout(-1);
}

NotificationFacility::~NotificationFacility()
{
    // Queued tasks hold a raw pointer to the Native object, so they must finish before it is
    // destroyed.
    m_native->worker.waitForDone();
}

QStringList NotificationFacility::defaultFolders()
{
    return nativeLibraryFolders();
}

void NotificationFacility::registerPlugin(const QStringList& folders)
{
    Native& n = *m_native;
    if (n.registered)
        return;
    // Set before the attempt, so a failed load is not tried again and a later call with other
    // folders changes nothing.
    n.registered = true;
    QStringList tried;
    if (const QString failed = openNativeLibrary(n.library, QString::fromLatin1(kLibraryName), folders);
        !failed.isEmpty())
        tried << failed;
    // A library can open and still lack a function; that also counts as a load failure and its
    // file name goes into the message.
    if (n.library.isLoaded() && !n.resolve())
        tried << QStringLiteral("%1 lacks the notification entry points").arg(n.library.fileName());
    if (n.loaded())
        return;
    n.loadError = QStringLiteral("notifications: the native library %1 could not be opened: %2")
                      .arg(QString::fromLatin1(kLibraryName), tried.join(QStringLiteral("; ")));
    qDebug().noquote() << n.loadError;
}

bool NotificationFacility::isLoaded() const
{
    return m_native->loaded();
}

QString NotificationFacility::loadError() const
{
    return m_native->loadError;
}

int NotificationFacility::initializeCount() const
{
    return m_native->initializeCount;
}

QFuture<FacilityAnswer> NotificationFacility::initialize(const Settings& settings)
{
    // Does nothing if the host has registered already; otherwise it loads from the default folders
    // before the task below checks for the library.
    registerPlugin();
    Native* n = m_native.get();
    ++n->initializeCount;
    // The settings are copied into the task, since the caller's object may be gone when the worker
    // gets to it.
    return QtConcurrent::run(&n->worker, [n, settings] {
        if (!n->loaded())
            return n->missing();
        const QByteArray name = settings.appName.toUtf8();
        const QByteArray aumid = settings.appUserModelId.toUtf8();
        const QByteArray guid = settings.activatorGuid.toUtf8();
        FacilityAnswer a;
        // The native start reports success as 1, unlike the calls that return a status code. On
        // failure only the flag and the message tell, as code stays 0, so callers must test
        // initialised as well.
        a.initialised = n->init(name.constData(), aumid.constData(), guid.constData()) == 1;
        if (!a.initialised)
            a.error = QString::fromUtf8(n->lastError());
        return a;
    });
}

QFuture<FacilityAnswer> NotificationFacility::schedule(int id, qint64 atEpochMs, const QString& title,
                                                       const QString& body)
{
    Native* n = m_native.get();
    // The task owns the UTF-8 copies, which keeps the pointers handed to the library valid until
    // its call returns.
    return QtConcurrent::run(&n->worker, [n, id, atEpochMs, t = title.toUtf8(), b = body.toUtf8()] {
        if (!n->loaded())
            return n->missing();
        return n->answer(n->schedule(id, atEpochMs, t.constData(), b.constData()));
    });
}

QFuture<FacilityAnswer> NotificationFacility::cancel(int id)
{
    Native* n = m_native.get();
    return QtConcurrent::run(&n->worker, [n, id] { return n->loaded() ? n->answer(n->cancel(id)) : n->missing(); });
}

QFuture<FacilityAnswer> NotificationFacility::cancelAll()
{
    Native* n = m_native.get();
    return QtConcurrent::run(&n->worker, [n] { return n->loaded() ? n->answer(n->cancelAll()) : n->missing(); });
}

QFuture<FacilityAnswer> NotificationFacility::pendingIds()
{
    Native* n = m_native.get();
    return QtConcurrent::run(&n->worker, [n] {
        if (!n->loaded())
            return n->missing();
        // The first call, without a buffer, asks only for the count; the second fills a buffer of
        // that size. A negative count is a negated error code: -2 is answered as code 2.
        const int count = n->pending(nullptr, 0);
        if (count < 0)
            return n->answer(-count);
        std::vector<int32_t> ids(count);
        const int again = n->pending(ids.data(), count);
        FacilityAnswer a;
        // The two counts may differ. If the first is 5 and the second 3, three ids are taken; if 3
        // and then 5, also three, because the buffer has no more room.
        for (int i = 0; i < std::min(again, count); ++i)
            a.ids << ids[i];
        return a;
    });
}

}  // namespace velu
