#include "data/db/database_worker.h"

#include "data/db/database_errors.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace velu {
namespace {

// Another connection held the file while the schema was settled: nothing is
// wrong with it, and the next statement tries again.
bool isBusy(const std::exception_ptr& error)
{
    return storeFailureCause(error) == StoreError::Cause::inUse;
}

}  // namespace

SqliteConnection& WorkerSession::connection()
{
    return m_worker.connection();
}
void WorkerSession::announce(const QList<TableUpdate>& updates)
{
    m_worker.announce(updates);
}
void WorkerSession::refreshWatches()
{
    m_worker.refreshWatches();
}

DatabaseWorker::DatabaseWorker(ConnectionSpec shape, Sink sink, const QString& name)
    : m_spec(std::move(shape)), m_sink(std::move(sink)), m_name(name)
{
}

DatabaseWorker::~DatabaseWorker()
{
    close();
}

void DatabaseWorker::start(const QString& path)
{
    const std::lock_guard lock(m_mutex);
    if (m_started || m_setupError || m_closing)
        return;
    m_path = path;
    m_started = true;
    m_thread.reset(QThread::create([this] { loop(); }));
    m_thread->setObjectName(m_name);
    m_thread->start();
}

void DatabaseWorker::failSetup(std::exception_ptr error)
{
    std::deque<QueuedJob> failed;
    {
        const std::lock_guard lock(m_mutex);
        if (m_started)
            return;
        m_setupError = error;
        failed.swap(m_queue);
    }
    for (auto& q : failed) {
        if (q.job.fail)
            q.job.fail(error);
    }
}

void DatabaseWorker::enqueue(QueuedJob job)
{
    std::exception_ptr refused;
    {
        const std::lock_guard lock(m_mutex);
        if (m_closing)
            refused = std::make_exception_ptr(DatabaseClosedError());
        else if (m_setupError)
            refused = m_setupError;
        else
            m_queue.push_back(std::move(job));
    }
    if (refused) {
        if (job.job.fail)
            job.job.fail(refused);
        return;
    }
    m_wake.notify_one();
}

void DatabaseWorker::post(DatabaseJob job)
{
    enqueue(QueuedJob{std::move(job), std::nullopt, 0});
}

void DatabaseWorker::watch(WatchSpec shape)
{
    enqueue(QueuedJob{DatabaseJob{}, std::move(shape), 0});
}

void DatabaseWorker::unwatch(quint64 id)
{
    enqueue(QueuedJob{DatabaseJob{}, std::nullopt, id});
}

void DatabaseWorker::close()
{
    std::deque<QueuedJob> unstarted;
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
        if (!m_started)
            unstarted.swap(m_queue);
    }
    m_wake.notify_one();
    for (auto& q : unstarted) {
        if (q.job.fail)
            q.job.fail(std::make_exception_ptr(DatabaseClosedError()));
    }
    if (m_thread) {
        m_thread->wait();
        m_thread.reset();
    }
}

std::deque<DatabaseWorker::QueuedJob>::iterator DatabaseWorker::findRunnable()
{
    if (m_activeTransaction == 0)
        return m_queue.begin();
    return std::find_if(m_queue.begin(), m_queue.end(),
                        [this](const QueuedJob& q) { return q.job.transaction == m_activeTransaction; });
}

void DatabaseWorker::loop()
{
    for (;;) {
        QueuedJob job;
        {
            std::unique_lock lock(m_mutex);
            const auto ready = [this] { return m_closing || findRunnable() != m_queue.end(); };
            // Watches that met the file held try it again now and then while
            // nothing else runs; a transaction under way keeps the connection.
            if (!m_heldWatches.isEmpty() && m_activeTransaction == 0) {
                if (!m_wake.wait_for(lock, kHeldRetry, ready)) {
                    lock.unlock();
                    rerunHeldWatches();
                    continue;
                }
            } else {
                m_wake.wait(lock, ready);
            }
            auto it = findRunnable();
            if (it == m_queue.end()) {
                // Closing with a transaction whose owner will never finish it:
                // undo it, so the jobs queued behind it can still run.
                if (m_activeTransaction != 0) {
                    lock.unlock();
                    if (m_connection && m_connection->inTransaction()) {
                        try {
                            m_connection->execute(QStringLiteral("ROLLBACK"));
                        } catch (...) {
                        }
                    }
                    m_activeTransaction = 0;
                    m_transactionUpdates.clear();
                    continue;
                }
                break;
            }
            job = std::move(*it);
            m_queue.erase(it);
        }
        execute(job);
        // A job that announced changes without refreshing (or failed after
        // announcing) still brings the watched queries up to date.
        refreshWatches();
        // The file is open again: what failed while it was held reads it now.
        if (!m_fileHeld && m_activeTransaction == 0)
            rerunHeldWatches();
    }
    m_watches.clear();
    m_heldWatches.clear();
    m_connection.reset();
}

void DatabaseWorker::waitForFile(bool reads)
{
    using Clock = std::chrono::steady_clock;
    if (!m_fileHeld) {
        m_writeDeadline.reset();
        m_wait = reads ? kReadWait : kWriteWait;
    } else if (reads) {
        m_wait = std::chrono::milliseconds(0);
    } else {
        // The writes of one held stretch share one wait: the first sets its end.
        const Clock::time_point now = Clock::now();
        if (!m_writeDeadline || *m_writeDeadline <= now)
            m_writeDeadline = now + kWriteWait;
        m_wait = std::chrono::ceil<std::chrono::milliseconds>(*m_writeDeadline - now);
    }
    if (m_connection)
        m_connection->setBusyTimeout(m_wait);
}

void DatabaseWorker::noteOutcome(const std::exception_ptr& error)
{
    if (!error)
        m_fileHeld = false;
    else if (isBusy(error))
        m_fileHeld = true;
}

void DatabaseWorker::runWatch(quint64 id, WatchSpec& watch, WorkerSession& session)
{
    waitForFile(true);
    std::any value;
    std::exception_ptr error;
    try {
        value = watch.run(session);
    } catch (...) {
        error = std::current_exception();
    }
    noteOutcome(error);
    if (error && isBusy(error)) {
        // Already said: the page shows the data in use until a run gets through.
        if (m_heldWatches.contains(id))
            return;
        m_heldWatches.insert(id);
    } else {
        m_heldWatches.remove(id);
    }
    m_sink.watchResult(id, std::move(value), error);
}

void DatabaseWorker::rerunHeldWatches()
{
    WorkerSession session(*this);
    // One that gets through frees the file for the rest; one that fails as
    // busy leaves them for the next retry.
    const QSet<quint64> held = m_heldWatches;
    for (quint64 id : held) {
        auto it = m_watches.find(id);
        if (it == m_watches.end()) {
            m_heldWatches.remove(id);
            continue;
        }
        runWatch(id, *it, session);
        if (m_fileHeld)
            return;
    }
}

void DatabaseWorker::execute(QueuedJob& queued)
{
    WorkerSession session(*this);
    if (queued.watch) {
        const quint64 id = queued.watch->id;
        auto& shape = m_watches[id] = std::move(*queued.watch);
        runWatch(id, shape, session);
        return;
    }
    if (queued.unwatch != 0) {
        m_watches.remove(queued.unwatch);
        m_heldWatches.remove(queued.unwatch);
        return;
    }
    DatabaseJob& job = queued.job;
    // A job that does not reach the file (a deferred BEGIN, a rollback of
    // nothing) says nothing of whether it is held.
    const bool reachesFile = job.kind == DatabaseJob::Kind::Work || job.kind == DatabaseJob::Kind::Commit;
    waitForFile(job.reads && job.transaction == 0 && job.kind == DatabaseJob::Kind::Work);
    try {
        if (job.kind == DatabaseJob::Kind::Work) {
            if (job.transaction != 0 && job.transaction != m_activeTransaction)
                throw StateError(QStringLiteral("The transaction has already ended"));
            job.run(session);
        } else {
            runTransactionJob(job, session);
        }
        if (reachesFile)
            noteOutcome(nullptr);
    } catch (...) {
        noteOutcome(std::current_exception());
        if (job.fail)
            job.fail(std::current_exception());
    }
}

void DatabaseWorker::runTransactionJob(DatabaseJob& job, WorkerSession& session)
{
    SqliteConnection& conn = connection();
    switch (job.kind) {
    case DatabaseJob::Kind::Begin:
        conn.execute(QStringLiteral("BEGIN"));
        m_activeTransaction = job.transaction;
        m_transactionUpdates.clear();
        break;
    case DatabaseJob::Kind::Commit: {
        if (job.transaction != m_activeTransaction)
            throw StateError(QStringLiteral("The transaction has already ended"));
        try {
            conn.execute(QStringLiteral("COMMIT"));
        } catch (...) {
            if (conn.inTransaction()) {
                try {
                    conn.execute(QStringLiteral("ROLLBACK"));
                } catch (...) {
                }
            }
            m_activeTransaction = 0;
            m_transactionUpdates.clear();
            throw;
        }
        m_activeTransaction = 0;
        const QList<TableUpdate> updates = std::exchange(m_transactionUpdates, {});
        announce(updates);
        break;
    }
    case DatabaseJob::Kind::Rollback:
        if (job.transaction == m_activeTransaction) {
            m_activeTransaction = 0;
            m_transactionUpdates.clear();
            if (conn.inTransaction())
                conn.execute(QStringLiteral("ROLLBACK"));
        }
        break;
    case DatabaseJob::Kind::Work:
        break;
    }
    job.run(session);
}

SqliteConnection& DatabaseWorker::connection()
{
    if (m_schemaError)
        std::rethrow_exception(m_schemaError);
    if (!m_connection) {
        if (m_spec.mode == OpenMode::ReadWrite)
            QDir().mkpath(QFileInfo(m_path).absolutePath());
        // A failure to open is not remembered: the next statement tries again.
        auto conn = SqliteConnection::open(m_path, m_spec.mode);
        conn->setBusyTimeout(m_wait);
        try {
            for (const ScalarFunction& f : std::as_const(m_spec.functions))
                conn->registerFunction(f);
            if (m_spec.settleSchema)
                m_spec.settleSchema(*conn);
        } catch (...) {
            // A schema that cannot be settled stays broken for this instance.
            if (!isBusy(std::current_exception()))
                m_schemaError = std::current_exception();
            throw;
        }
        m_connection = std::move(conn);
    }
    return *m_connection;
}

void DatabaseWorker::announce(const QList<TableUpdate>& updates)
{
    if (updates.isEmpty())
        return;
    if (m_activeTransaction != 0) {
        m_transactionUpdates += updates;
        return;
    }
    // A committed write reached the file: the watches that see it read it freely.
    m_fileHeld = false;
    for (const TableUpdate& u : updates)
        m_dirtyTables.insert(u.table);
    if (m_sink.tablesUpdated)
        m_sink.tablesUpdated(updates);
}

void DatabaseWorker::refreshWatches()
{
    if (m_activeTransaction == 0 && !m_dirtyTables.isEmpty())
        rerunWatches();
}

void DatabaseWorker::rerunWatches()
{
    const QSet<QString> dirty = std::exchange(m_dirtyTables, {});
    WorkerSession session(*this);
    for (auto it = m_watches.begin(); it != m_watches.end(); ++it) {
        if (it->tables.intersects(dirty))
            runWatch(it.key(), *it, session);
    }
}

}  // namespace velu
