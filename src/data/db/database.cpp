/*
 * Turns table objects and bound values into SQL statements, and runs them, along with batches,
 * watched queries and transactions, through one worker thread per database. A statement's text and
 * its arguments grow side by side, and the finished statement goes to the worker as a closure,
 * whose result comes back to the caller as a task. Watch results and table-change notices travel
 * the other way, as events queued to the thread of the database object. The watch map links the
 * two directions: a result whose id is no longer in it is dropped. Set-up must hand the worker a
 * path or an error, and closing empties the watch map.
 */
#include "data/db/database.h"

#include "core/state/providers.h"

namespace velu {
namespace sql {
namespace {

QString joinedNames(const QList<ColumnAssignment>& values)
{
    QStringList names;
    for (const ColumnAssignment& v : values)
        names << quoteIdentifier(v.column);
    return names.join(QStringLiteral(", "));
}

// Text and arguments are appended in the same list order because placeholders are matched by
// position. The caller must already have written everything that precedes the assignments, with
// its arguments.
void appendAssignments(Statement& st, const QList<ColumnAssignment>& values)
{
    QStringList parts;
    for (const ColumnAssignment& v : values) {
        parts << quoteIdentifier(v.column) + QStringLiteral(" = ") + v.value.sql;
        st.args += v.value.args;
    }
    st.sql += parts.join(QStringLiteral(", "));
}

// Without a filter nothing is added, so an update or delete then covers the whole table.
void appendWhere(Statement& st, const std::optional<Expr>& where)
{
    if (!where)
        return;
    st.sql += QStringLiteral(" WHERE ") + where->sql;
    st.args += where->args;
}

}  // namespace

// Arguments follow the text: first the inserted values, then those of the upsert's SET list. With
// values 1 and 2 and a SET value of 2, the list is 1, 2, 2.
Statement insert(const TableObject& table, const QList<ColumnAssignment>& values, InsertMode mode, const Upsert* upsert)
{
    Statement st;
    switch (mode) {
    case InsertMode::Insert:
        st.sql = QStringLiteral("INSERT INTO ");
        break;
    case InsertMode::InsertOrIgnore:
        st.sql = QStringLiteral("INSERT OR IGNORE INTO ");
        break;
    case InsertMode::InsertOrReplace:
        st.sql = QStringLiteral("INSERT OR REPLACE INTO ");
        break;
    }
    st.sql += quoteIdentifier(table.actualTableName());
    // SQL has no empty column list, so a row made only of defaults needs its own form.
    if (values.isEmpty()) {
        st.sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList exprs;
        for (const ColumnAssignment& v : values) {
            exprs << v.value.sql;
            st.args += v.value.args;
        }
        st.sql += QStringLiteral(" (") + joinedNames(values) + QStringLiteral(") VALUES (")
                  + exprs.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    st.updates = {{table.actualTableName(), UpdateKind::Insert}};
    if (upsert) {
        QStringList target;
        for (const QString& c : upsert->target)
            target << quoteIdentifier(c);
        st.sql += QStringLiteral(" ON CONFLICT(") + target.join(QStringLiteral(", ")) + QLatin1Char(')');
        if (upsert->set.isEmpty()) {
            st.sql += QStringLiteral(" DO NOTHING");
        } else {
            st.sql += QStringLiteral(" DO UPDATE SET ");
            appendAssignments(st, upsert->set);
            // Whether the row is inserted or updated is known only when the statement runs, so
            // both kinds are announced.
            st.updates.append({table.actualTableName(), UpdateKind::Update});
        }
    }
    return st;
}

// `values` must not be empty, since nothing after SET is a syntax error; UpdateStatement::write
// and Batch::update check this before calling. SET arguments come before those of the filter.
Statement update(const TableObject& table, const QList<ColumnAssignment>& values, const std::optional<Expr>& where)
{
    Statement st;
    st.sql = QStringLiteral("UPDATE ") + table.fromClause() + QStringLiteral(" SET ");
    appendAssignments(st, values);
    appendWhere(st, where);
    st.updates = {{table.actualTableName(), UpdateKind::Update}};
    return st;
}

Statement deleteFrom(const TableObject& table, const std::optional<Expr>& where)
{
    Statement st;
    st.sql = QStringLiteral("DELETE FROM ") + table.fromClause();
    appendWhere(st, where);
    st.updates = {{table.actualTableName(), UpdateKind::Delete}};
    return st;
}

// Arguments are collected in clause order: filter, ordering, limit, offset. A filter bound to 5
// with limit 10 and offset 20 gives 5, 10, 20.
Statement select(const TableObject& table, const std::optional<Expr>& where, const QList<OrderingTerm>& orderBy,
                 std::optional<qint64> limit, std::optional<qint64> offset)
{
    Statement st;
    st.sql = QStringLiteral("SELECT * FROM ") + table.fromClause();
    appendWhere(st, where);
    if (!orderBy.isEmpty()) {
        QStringList terms;
        for (const OrderingTerm& t : orderBy) {
            terms << t.expr.sql + (t.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
            st.args += t.expr.args;
        }
        st.sql += QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
    }
    if (limit) {
        st.sql += QStringLiteral(" LIMIT ?");
        st.args.append(*limit);
        // SQLite accepts OFFSET only after LIMIT, so an offset without a limit is left out.
        if (offset) {
            st.sql += QStringLiteral(" OFFSET ?");
            st.args.append(*offset);
        }
    }
    return st;
}

}  // namespace sql

namespace detail {
QCoro::Task<qint64> rowIdOf(QCoro::Task<QueryResult> task)
{
    const QueryResult result = co_await std::move(task);
    co_return result.lastInsertRowId;
}

QCoro::Task<qint64> changesOf(QCoro::Task<QueryResult> task)
{
    const QueryResult result = co_await std::move(task);
    co_return result.changes;
}
}  // namespace detail

// ---------------------------------------------------------------------------

QueryWatch::QueryWatch(Database* database, quint64 id) : m_database(database), m_id(id) {}

// The source's id becomes 0, which makes the cancel() in its destructor do nothing; otherwise the
// moved watch would end with the old handle.
QueryWatch::QueryWatch(QueryWatch&& other) noexcept
    : m_database(std::move(other.m_database)), m_id(std::exchange(other.m_id, 0))
{
}

QueryWatch& QueryWatch::operator=(QueryWatch&& other) noexcept
{
    // Without this check, assigning a handle to itself would cancel its own watch.
    if (this != &other) {
        // The watch held so far must end here, because its id is overwritten next and no handle
        // could stop it afterwards.
        cancel();
        m_database = std::move(other.m_database);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

// Can be called repeatedly, and after the database is gone: the guarded pointer is then null and
// only the handle is reset.
void QueryWatch::cancel()
{
    if (m_id != 0 && m_database)
        m_database->cancelWatch(m_id);
    m_id = 0;
    m_database.clear();
}

// Asks the database's map as well as the handle, so a handle that still has its id reports false
// once close() has emptied the map.
bool QueryWatch::isActive() const
{
    return m_id != 0 && m_database && m_database->m_watches.contains(m_id);
}

// ---------------------------------------------------------------------------

QCoro::Task<QueryResult> QueryExecutor::run(Statement statement)
{
    // The tables are announced after the statement has run, so one that throws announces nothing.
    return runOnWorker<QueryResult>([st = std::move(statement)](WorkerSession& s) {
        QueryResult result = s.connection().run(st.sql, st.args);
        s.announce(st.updates);
        return result;
    });
}

QCoro::Task<qint64> QueryExecutor::deleteAll(const TableObject& table)
{
    return detail::changesOf(run(sql::deleteFrom(table, std::nullopt)));
}

// The text and arguments are captured by copy, because the worker may run the closure after the
// caller's references have ended.
QCoro::Task<QList<SqlRow>> QueryExecutor::customSelect(const QString& sqlText, const QList<SqlValue>& args)
{
    return readOnWorker<QList<SqlRow>>(
        [sqlText, args](WorkerSession& s) { return s.connection().run(sqlText, args).rows; });
}

// Only the tables named in `updates` are announced; the SQL text is not examined for others.
QCoro::Task<QueryResult> QueryExecutor::customWrite(const QString& sqlText, const QList<SqlValue>& args,
                                                    const QList<TableUpdate>& updates)
{
    return run(Statement{sqlText, args, updates});
}

// Discards the result and announces no tables; a write that watched queries should notice goes
// through customWrite.
QCoro::Task<void> QueryExecutor::customStatement(const QString& sqlText, const QList<SqlValue>& args)
{
    return runOnWorker<void>([sqlText, args](WorkerSession& s) { s.connection().run(sqlText, args); });
}

// `build` runs at once on the calling thread, and only the collected statements go to the worker.
// If it throws, for example on a failed integrity check, nothing is posted and the error surfaces
// at the co_await.
QCoro::Task<void> QueryExecutor::batch(const std::function<void(Batch&)>& build)
{
    Batch b;
    try {
        build(b);
    } catch (...) {
        return failed<void>(std::current_exception());
    }
    return runOnWorker<void>([statements = b.statements()](WorkerSession& s) {
        SqliteConnection& c = s.connection();
        // SQLite does not nest BEGIN, so inside an open transaction the batch joins it and leaves
        // commit and rollback to its owner.
        const bool own = !c.inTransaction();
        if (own)
            c.execute(QStringLiteral("BEGIN"));
        try {
            for (const Statement& st : statements)
                c.run(st.sql, st.args);
            if (own)
                c.execute(QStringLiteral("COMMIT"));
        } catch (...) {
            // SQLite ends the transaction by itself on some errors, so a rollback is tried only if
            // one is still open. A failure of the rollback is swallowed so that the statement's
            // own error is the one rethrown.
            if (own && c.inTransaction()) {
                try {
                    c.execute(QStringLiteral("ROLLBACK"));
                } catch (...) {
                }
            }
            throw;
        }
        // Repeated entries are merged: 1,000 inserts into one table announce it once. This comes
        // after the batch's own COMMIT, so a failed batch announces nothing.
        QList<TableUpdate> updates;
        for (const Statement& st : statements) {
            for (const TableUpdate& u : st.updates) {
                if (!updates.contains(u))
                    updates.append(u);
            }
        }
        s.announce(updates);
    });
}

// The shape is the column names and expression texts, not the values. add() clears both shape and
// table name, so after any other statement the next row builds its text afresh and last() below is
// known to be a matching insert.
void Batch::addInsert(const TableObject& table, const QList<ColumnAssignment>& columns, InsertMode mode)
{
    // A pack's 6,236 rows share one statement text: when the shape matches the
    // previous insert, only the values are collected.
    const bool sameShape = !m_statements.isEmpty() && m_lastInsertTable == table.actualTableName()
                           && m_lastInsertMode == mode && m_lastInsertShape.size() == columns.size()
                           && std::equal(columns.begin(), columns.end(), m_lastInsertShape.begin(),
                                         [](const ColumnAssignment& a, const ColumnAssignment& b) {
                                             return a.column == b.column && a.value.sql == b.value.sql;
                                         });
    if (!sameShape) {
        m_statements.append(sql::insert(table, columns, mode));
        m_lastInsertTable = table.actualTableName();
        m_lastInsertMode = mode;
        m_lastInsertShape = columns;
        return;
    }
    Statement st;
    st.sql = m_statements.last().sql;
    st.updates = m_statements.last().updates;
    st.args.reserve(columns.size());
    for (const ColumnAssignment& c : columns)
        st.args += c.value.args;
    m_statements.append(std::move(st));
}

// ---------------------------------------------------------------------------

Database::Database(Options options, QObject* parent) : QObject(parent)
{
    DatabaseWorker::Sink sink;
    // The worker calls these on its thread; it is joined before this object
    // dies, and an event posted to a destroyed object is dropped.
    sink.watchResult = [this](quint64 id, std::any value, std::exception_ptr error) {
        // Queuing moves the callback from the worker's thread to this object's thread, where the
        // watch map is used without a lock.
        QMetaObject::invokeMethod(
            this, [this, id, value = std::move(value), error] { deliverWatch(id, value, error); },
            Qt::QueuedConnection);
    };
    sink.tablesUpdated = [this](const QList<TableUpdate>& updates) {
        QMetaObject::invokeMethod(
            this, [this, updates] { Q_EMIT tablesUpdated(updates); }, Qt::QueuedConnection);
    };
    // The worker must exist before the folder step, since a failure there is reported through it
    // instead of being thrown from the constructor.
    m_worker = std::make_unique<DatabaseWorker>(options.connection, std::move(sink), options.name);
    try {
        ensureSqliteTemporaryFolder(options.temporaryFolder);
    } catch (...) {
        m_worker->failSetup(std::current_exception());
        return;
    }
    spawn(setUp(std::move(options.resolvePath)), QStringLiteral("set-up of database ") + options.name);
}

Database::~Database()
{
    close();
}

// The flag makes submit() refuse new statements, and emptying the map makes deliverWatch() drop
// results already queued. A second call returns at once, so the destructor can follow an explicit
// close.
void Database::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_worker->close();
    m_watches.clear();
}

// The database may be destroyed while the path is awaited, so the outcome stays in locals and no
// member is touched until `self` has been checked.
QCoro::Task<void> Database::setUp(std::function<QCoro::Task<QString>()> resolvePath)
{
    QPointer<Database> self(this);
    QString path;
    std::exception_ptr error;
    try {
        if (!resolvePath)
            throw StateError(QStringLiteral("No database file was named"));
        path = co_await resolvePath();
        if (path.isEmpty())
            throw StateError(QStringLiteral("No database file was named"));
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (error)
        m_worker->failSetup(error);
    else
        m_worker->start(path);
}

// Begin, commit and rollback carry no work of their own; the job's kind tells the worker what to
// do, and submit() skips the empty function.
QCoro::Task<void> Database::control(DatabaseJob::Kind kind, quint64 transaction)
{
    return detail::awaitFuture(submit<void>(transaction, kind, {}));
}

// A result can still be queued when its watch is cancelled, hence the lookup. Exceptions from
// callbacks are reported here so that they do not escape into Qt's event loop.
void Database::deliverWatch(quint64 id, const std::any& value, std::exception_ptr error)
{
    const auto it = m_watches.constFind(id);
    if (it == m_watches.constEnd())
        return;
    const WatchRecord record = *it;  // a callback may cancel its own watch
    try {
        if (!error)
            record.onData(value);
        else if (record.onError)
            record.onError(error);
        else
            reportUncaughtError(error, QStringLiteral("watched query"));
    } catch (...) {
        reportUncaughtError(std::current_exception(), QStringLiteral("watched query callback"));
    }
}

// The id is removed only once, so the worker is told at most once, and not at all after closing.
void Database::cancelWatch(quint64 id)
{
    if (m_watches.remove(id) && !m_closed)
        m_worker->unwatch(id);
}

// `readsFrom` decides which writes rerun the query, so it must name each table the SQL reads.
QueryWatch Database::watchCustom(const QString& sqlText, const QList<SqlValue>& args, const QSet<QString>& readsFrom,
                                 std::function<void(const QList<SqlRow>&)> onData,
                                 std::function<void(std::exception_ptr)> onError)
{
    return watchQuery<QList<SqlRow>>(
        readsFrom, [sqlText, args](WorkerSession& s) { return s.connection().run(sqlText, args).rows; },
        std::move(onData), std::move(onError));
}

// runTransaction() sets m_ended as soon as the body returns or throws, so this applies when the
// coroutine is destroyed midway. A destructor cannot await, so the rollback is spawned.
Transaction::~Transaction()
{
    if (!m_ended && m_database)
        spawn(m_database->control(DatabaseJob::Kind::Rollback, m_id),
              QStringLiteral("rollback of an abandoned transaction"));
}

Database& Transaction::owner()
{
    if (!m_database)
        throw DatabaseClosedError();
    return *m_database;
}

}  // namespace velu
