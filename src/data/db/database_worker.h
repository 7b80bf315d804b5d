#pragma once

#include "data/db/sqlite_connection.h"

#include <QSet>

#include <any>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QThread;

namespace velu {

class DatabaseWorker;

// What the worker needs to open and settle a file: the mode, the scalar
// functions for every connection, and the schema step that runs once after the
// file is opened and before any waiting statement (create, upgrade or check).
struct ConnectionSpec {
    OpenMode mode = OpenMode::ReadWrite;
    QList<ScalarFunction> functions;
    std::function<void(SqliteConnection&)> settleSchema;
};

// Handed to a job while it runs on the worker thread.
class WorkerSession {
public:
    // The open connection; opens the file and settles its schema at first use.
    SqliteConnection& connection();
    // Tells the watched queries which tables a write changed. Inside a
    // transaction the announcement waits for the commit (and is dropped by a
    // rollback).
    void announce(const QList<TableUpdate>& updates);
    // Runs the watched queries that a committed write made stale, so that
    // their new results are posted before the write's own result.
    void refreshWatches();

private:
    friend class DatabaseWorker;
    explicit WorkerSession(DatabaseWorker& worker) : m_worker(worker) {}
    DatabaseWorker& m_worker;
};

// One message for the worker. `run` does the work and delivers its result;
// `fail` delivers an error instead (also when the job never ran: closed
// database, failed set-up). Jobs tagged with a transaction run only while that
// transaction holds the connection; every other job waits until it ends.
// `reads`: the work only reads (and is in no transaction), so it waits less
// for a file another connection holds.
struct DatabaseJob {
    enum class Kind { Work, Begin, Commit, Rollback };
    Kind kind = Kind::Work;
    quint64 transaction = 0;
    bool reads = false;
    std::function<void(WorkerSession&)> run;
    std::function<void(std::exception_ptr)> fail;
};

// A watched query as the worker keeps it: the tables it reads and how to run
// it (producing the mapped result).
struct WatchSpec {
    quint64 id = 0;
    QSet<QString> tables;
    std::function<std::any(WorkerSession&)> run;
};

// The background worker of one database: a thread that owns the connection
// and runs jobs one at a time, in the order they were posted. Results go back
// through each job's own delivery; watched-query results and table updates go
// through the sink, which is called on the worker thread.
//
// A file another connection holds: a read waits for it up to kReadWait, a
// write up to kWriteWait. Once a statement met the file held, and until one
// gets through, each read is tried without waiting (so the reads queued behind
// it fail at once rather than each wait in turn) and the writes wait together
// for one kWriteWait from the first of them; a watch that failed so is run
// again when a statement gets through, else every kHeldRetry, and says
// nothing new while it still fails.
class DatabaseWorker {
public:
    static constexpr std::chrono::milliseconds kReadWait{1000};
    static constexpr std::chrono::milliseconds kWriteWait{3000};
    static constexpr std::chrono::milliseconds kHeldRetry{500};

    struct Sink {
        std::function<void(quint64 watchId, std::any value, std::exception_ptr error)> watchResult;
        std::function<void(const QList<TableUpdate>& updates)> tablesUpdated;
    };

    DatabaseWorker(ConnectionSpec shape, Sink sink, const QString& name);
    // Closes: the jobs already posted still run, then the connection closes.
    ~DatabaseWorker();
    DatabaseWorker(const DatabaseWorker&) = delete;
    DatabaseWorker& operator=(const DatabaseWorker&) = delete;

    // Starts the thread on the file (after the connection set-up).
    void start(const QString& path);
    // The set-up failed: every posted and later job fails with `error`.
    void failSetup(std::exception_ptr error);
    // Thread-safe. A job posted after close() fails with DatabaseClosedError.
    void post(DatabaseJob job);
    void watch(WatchSpec shape);
    void unwatch(quint64 id);
    // Runs what was posted, rolls back a transaction left open, closes the
    // connection and ends the thread. Blocks until then.
    void close();

private:
    friend class WorkerSession;
    struct QueuedJob {
        DatabaseJob job;
        std::optional<WatchSpec> watch;
        quint64 unwatch = 0;
    };

    void loop();
    std::deque<QueuedJob>::iterator findRunnable();
    void execute(QueuedJob& job);
    void runTransactionJob(DatabaseJob& job, WorkerSession& session);
    void rerunWatches();
    void refreshWatches();
    void enqueue(QueuedJob job);
    // Runs a watch and delivers what it gives, unless it fails as busy again.
    void runWatch(quint64 id, WatchSpec& watch, WorkerSession& session);
    void rerunHeldWatches();
    // Sets how long the next statements wait for a held file.
    void waitForFile(bool reads);
    // Whether the job finished as the file's state tells (held or free).
    void noteOutcome(const std::exception_ptr& error);
    SqliteConnection& connection();
    void announce(const QList<TableUpdate>& updates);

    ConnectionSpec m_spec;
    Sink m_sink;
    QString m_name;
    QString m_path;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QueuedJob> m_queue;    // guarded by m_mutex
    bool m_closing = false;           // guarded by m_mutex
    bool m_started = false;           // guarded by m_mutex
    std::exception_ptr m_setupError;  // guarded by m_mutex
    std::unique_ptr<QThread> m_thread;

    // Worker thread only.
    std::unique_ptr<SqliteConnection> m_connection;
    std::exception_ptr m_schemaError;
    quint64 m_activeTransaction = 0;
    QList<TableUpdate> m_transactionUpdates;
    QSet<QString> m_dirtyTables;
    QHash<quint64, WatchSpec> m_watches;
    // The last statement that reached the file met it held by another
    // connection; the writes of this stretch wait for it until m_writeDeadline.
    bool m_fileHeld = false;
    std::optional<std::chrono::steady_clock::time_point> m_writeDeadline;
    std::chrono::milliseconds m_wait = kWriteWait;
    // The watches whose last run failed as busy.
    QSet<quint64> m_heldWatches;
};

}  // namespace velu
