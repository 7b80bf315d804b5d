#pragma once

#include "data/db/database_errors.h"
#include "data/db/database_worker.h"
#include "data/db/table.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>

#include <qcorofuture.h>
#include <qcorotask.h>

#include <optional>
#include <type_traits>

namespace velu {

class Batch;
class Database;
class Transaction;
template <class Table>
class SelectStatement;
template <class Table>
class UpdateStatement;
template <class Table>
class DeleteStatement;

enum class InsertMode { Insert, InsertOrIgnore, InsertOrReplace };

// One SQL statement with its bound values and the tables it changes.
struct Statement {
    QString sql;
    QList<SqlValue> args;
    QList<TableUpdate> updates;
};

// Statement texts built from table objects; values are always bound.
namespace sql {
// ON CONFLICT (target) DO UPDATE SET ...; an empty `set` gives DO NOTHING.
struct Upsert {
    QStringList target;
    QList<ColumnAssignment> set;
};
Statement insert(const TableObject& table, const QList<ColumnAssignment>& values, InsertMode mode,
                 const Upsert* upsert = nullptr);
Statement update(const TableObject& table, const QList<ColumnAssignment>& values, const std::optional<Expr>& where);
Statement deleteFrom(const TableObject& table, const std::optional<Expr>& where);
Statement select(const TableObject& table, const std::optional<Expr>& where, const QList<OrderingTerm>& orderBy,
                 std::optional<qint64> limit, std::optional<qint64> offset);
}  // namespace sql

namespace detail {
template <class T>
QCoro::Task<T> awaitFuture(QFuture<T> future)
{
    if constexpr (std::is_void_v<T>)
        co_await future;
    else
        co_return co_await future;
}

// A task that fails at once with `error` (validation failures surface at the
// co_await like every other error, never at the call).
template <class T>
QCoro::Task<T> failedTask(std::exception_ptr error)
{
    std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        co_return T{};
}

QCoro::Task<qint64> rowIdOf(QCoro::Task<QueryResult> task);
QCoro::Task<qint64> changesOf(QCoro::Task<QueryResult> task);

// The integrity check's error for a value set, or nullptr when it passes.
template <class Table>
std::exception_ptr refusal(const Table& table, const typename Table::Companion& values, bool isInserting)
{
    try {
        table.validateIntegrity(values, isInserting);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

template <class T>
QCoro::Task<T> readyTask(T value)
{
    co_return value;
}

template <class T>
struct TaskResult;
template <class T>
struct TaskResult<QCoro::Task<T>> {
    using Type = T;
};
}  // namespace detail

// A running watched query. Results stop when the handle is cancelled or
// destroyed; move it where it should live (a provider's dispose hook, a member).
class QueryWatch {
public:
    QueryWatch() = default;
    QueryWatch(QueryWatch&& other) noexcept;
    QueryWatch& operator=(QueryWatch&& other) noexcept;
    ~QueryWatch() { cancel(); }
    QueryWatch(const QueryWatch&) = delete;
    QueryWatch& operator=(const QueryWatch&) = delete;

    void cancel();
    bool isActive() const;

private:
    friend class Database;
    QueryWatch(Database* database, quint64 id);
    QPointer<Database> m_database;
    quint64 m_id = 0;
};

// The operations shared by a database and a transaction on it. Every
// operation is posted to the database's worker when it is called (so calls
// run in the order they were made) and its result is awaited by the caller.
class QueryExecutor {
public:
    virtual ~QueryExecutor() = default;

    // Runs `work` on the worker thread (inside this executor's transaction);
    // the work must touch nothing but the session and its own captures.
    template <class T>
    QCoro::Task<T> runOnWorker(std::function<T(WorkerSession&)> work);
    // The same for work that only reads: outside a transaction it waits less
    // for a file another connection holds (DatabaseWorker).
    template <class T>
    QCoro::Task<T> readOnWorker(std::function<T(WorkerSession&)> work);
    // Runs a prepared statement and announces its tables' changes.
    QCoro::Task<QueryResult> run(Statement statement);

    template <class Table>
    SelectStatement<Table> select(const Table& table);
    template <class Table>
    UpdateStatement<Table> update(const Table& table);
    template <class Table>
    DeleteStatement<Table> deleteFrom(const Table& table);
    // Every row of the table; gives the number of rows deleted.
    QCoro::Task<qint64> deleteAll(const TableObject& table);

    // Plain insert, insert-or-ignore or insert-or-replace; gives the row id.
    template <class Table>
    QCoro::Task<qint64> insert(const Table& table, const typename Table::Companion& values,
                               InsertMode mode = InsertMode::Insert);
    // Insert, or on a conflict of the primary key update the row with the same values.
    template <class Table>
    QCoro::Task<qint64> insertOnConflictUpdate(const Table& table, const typename Table::Companion& values);
    // Insert, or on a conflict of `target` (default: the primary key) update
    // the row with what `update(existing, excluded)` gives: a value set or its
    // expression form; `excluded` is the alias for the proposed values.
    template <class Table, class F>
    QCoro::Task<qint64> insertWithConflictUpdate(const Table& table, const typename Table::Companion& values, F update,
                                                 QStringList target = {});

    QCoro::Task<QList<SqlRow>> customSelect(const QString& sql, const QList<SqlValue>& args = {});
    // A write in raw SQL; `updates` names the tables it changes for the watched queries.
    QCoro::Task<QueryResult> customWrite(const QString& sql, const QList<SqlValue>& args,
                                         const QList<TableUpdate>& updates);
    QCoro::Task<void> customStatement(const QString& sql, const QList<SqlValue>& args = {});
    // Collects statements, then runs them together in one transaction (or in
    // the enclosing one). A statement the batch refuses fails the whole batch.
    QCoro::Task<void> batch(const std::function<void(Batch&)>& build);

protected:
    virtual Database& owner() = 0;
    virtual quint64 transactionId() const = 0;

private:
    template <class T>
    QCoro::Task<T> failed(std::exception_ptr error)
    {
        return detail::failedTask<T>(std::move(error));
    }
};

// The statements of one batch.
class Batch {
public:
    template <class Table>
    void insert(const Table& table, const typename Table::Companion& values, InsertMode mode = InsertMode::Insert)
    {
        table.validateIntegrity(values, true);
        add(sql::insert(table, values.toColumns(), mode));
    }
    template <class Table>
    void insertAll(const Table& table, const QList<typename Table::Companion>& rows,
                   InsertMode mode = InsertMode::Insert)
    {
        for (const auto& values : rows) {
            table.validateIntegrity(values, true);
            addInsert(table, values.toColumns(), mode);
        }
    }
    template <class Table>
    void insertAllOnConflictUpdate(const Table& table, const QList<typename Table::Companion>& rows)
    {
        for (const auto& values : rows) {
            table.validateIntegrity(values, true);
            const auto columns = values.toColumns();
            const sql::Upsert upsert{table.tableInfo().primaryKey, columns};
            add(sql::insert(table, columns, InsertMode::Insert, &upsert));
        }
    }
    template <class Table>
    void update(const Table& table, const typename Table::Companion& values, const Expr& where)
    {
        table.validateIntegrity(values, false);
        const auto columns = values.toColumns();
        if (!columns.isEmpty())
            add(sql::update(table, columns, where));
    }
    void deleteWhere(const TableObject& table, const Expr& where) { add(sql::deleteFrom(table, where)); }
    void deleteAll(const TableObject& table) { add(sql::deleteFrom(table, std::nullopt)); }
    void customStatement(const QString& sqlText, const QList<SqlValue>& args = {},
                         const QList<TableUpdate>& updates = {})
    {
        add(Statement{sqlText, args, updates});
    }

    const QList<Statement>& statements() const { return m_statements; }

private:
    void add(Statement statement)
    {
        m_statements.append(std::move(statement));
        m_lastInsertShape.clear();
        m_lastInsertTable.clear();
    }
    void addInsert(const TableObject& table, const QList<ColumnAssignment>& columns, InsertMode mode);

    QList<Statement> m_statements;
    QString m_lastInsertTable;
    InsertMode m_lastInsertMode = InsertMode::Insert;
    QList<ColumnAssignment> m_lastInsertShape;
};

// A database file served by its own worker thread. Lives on the thread that
// created it (the UI thread); results, watched-query updates and table-update
// signals are delivered there. Owns its worker; closing ends both.
class Database : public QObject, public QueryExecutor {
    Q_OBJECT
public:
    struct Options {
        QString name;  // the worker thread's name
        // Runs during the connection set-up on this thread; gives the file's
        // path. Failing (throwing) fails every statement of the instance.
        std::function<QCoro::Task<QString>()> resolvePath;
        QString temporaryFolder;  // handed to SQLite once per process
        ConnectionSpec connection;
    };

    explicit Database(Options options, QObject* parent = nullptr);
    ~Database() override;

    // Ends the connection and its worker (after the statements already
    // issued). Later statements fail with DatabaseClosedError.
    void close();
    bool isClosed() const { return m_closed; }

    // Runs `body` with the connection held for its statements: other
    // statements wait until it ends. Commits when the body returns, rolls back
    // and rethrows when it throws. Inside the body use only `tx`: a statement
    // issued through the database itself waits for the transaction to end.
    template <class F>
    auto transaction(F body) -> std::invoke_result_t<F, Transaction&>;

    // Runs `query` now and again after every committed write that changes one
    // of `tables`; each result (or error) is delivered on this thread.
    template <class T>
    QueryWatch watchQuery(QSet<QString> tables, std::function<T(WorkerSession&)> query,
                          std::function<void(const T&)> onData, std::function<void(std::exception_ptr)> onError = {});
    QueryWatch watchCustom(const QString& sql, const QList<SqlValue>& args, const QSet<QString>& readsFrom,
                           std::function<void(const QList<SqlRow>&)> onData,
                           std::function<void(std::exception_ptr)> onError = {});

Q_SIGNALS:
    // Emitted on this thread after a committed write, with the tables it changed.
    void tablesUpdated(const QList<velu::TableUpdate>& updates);

protected:
    Database& owner() override { return *this; }
    quint64 transactionId() const override { return 0; }

private:
    friend class QueryExecutor;
    friend class QueryWatch;
    friend class Transaction;

    struct WatchRecord {
        std::function<void(const std::any&)> onData;
        std::function<void(std::exception_ptr)> onError;
    };

    template <class T>
    QFuture<T> submit(quint64 transaction, DatabaseJob::Kind kind, std::function<T(WorkerSession&)> work,
                      bool reads = false);
    QCoro::Task<void> control(DatabaseJob::Kind kind, quint64 transaction);
    QCoro::Task<void> setUp(std::function<QCoro::Task<QString>()> resolvePath);
    void deliverWatch(quint64 id, const std::any& value, std::exception_ptr error);
    void cancelWatch(quint64 id);

    template <class R, class F>
    QCoro::Task<R> runTransaction(F body);

    std::unique_ptr<DatabaseWorker> m_worker;
    QHash<quint64, WatchRecord> m_watches;
    quint64 m_nextWatch = 0;
    quint64 m_nextTransaction = 0;
    bool m_closed = false;
};

// A transaction in progress; offers the same operations as the database.
class Transaction : public QueryExecutor {
public:
    Transaction(Database& database, quint64 id) : m_database(&database), m_id(id) {}
    // Rolls back when its body never finished (its coroutine was destroyed).
    ~Transaction() override;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

protected:
    Database& owner() override;
    quint64 transactionId() const override { return m_id; }

private:
    friend class Database;
    QPointer<Database> m_database;
    quint64 m_id;
    bool m_ended = false;
};

template <class Table>
class SelectStatement {
public:
    using Row = typename Table::Row;
    SelectStatement(QueryExecutor& executor, Database& database, Table table)
        : m_executor(&executor), m_database(&database), m_table(std::move(table))
    {
    }

    // Filters are joined by AND.
    SelectStatement& where(const Expr& filter)
    {
        m_where = m_where ? (*m_where && filter) : filter;
        return *this;
    }
    SelectStatement& orderBy(const QList<OrderingTerm>& terms)
    {
        m_orderBy += terms;
        return *this;
    }
    SelectStatement& limit(qint64 count, std::optional<qint64> offset = std::nullopt)
    {
        m_limit = count;
        m_offset = offset;
        return *this;
    }

    Statement statement() const { return sql::select(m_table, m_where, m_orderBy, m_limit, m_offset); }

    QCoro::Task<QList<Row>> get() const { return m_executor->readOnWorker<QList<Row>>(reader()); }
    // Exactly one row, else StateError.
    QCoro::Task<Row> getSingle() const
    {
        auto read = reader();
        return m_executor->readOnWorker<Row>([read](WorkerSession& s) { return single(read(s)); });
    }
    // No row gives none; more than one is a StateError.
    QCoro::Task<std::optional<Row>> getSingleOrNull() const
    {
        auto read = reader();
        return m_executor->readOnWorker<std::optional<Row>>([read](WorkerSession& s) { return singleOrNull(read(s)); });
    }

    QueryWatch watch(std::function<void(const QList<Row>&)> onData,
                     std::function<void(std::exception_ptr)> onError = {}) const
    {
        return m_database->watchQuery<QList<Row>>({m_table.actualTableName()}, reader(), std::move(onData),
                                                  std::move(onError));
    }
    QueryWatch watchSingleOrNull(std::function<void(const std::optional<Row>&)> onData,
                                 std::function<void(std::exception_ptr)> onError = {}) const
    {
        auto read = reader();
        return m_database->watchQuery<std::optional<Row>>(
            {m_table.actualTableName()}, [read](WorkerSession& s) { return singleOrNull(read(s)); }, std::move(onData),
            std::move(onError));
    }

private:
    std::function<QList<Row>(WorkerSession&)> reader() const
    {
        return [statement = statement(), table = m_table](WorkerSession& s) {
            const QueryResult result = s.connection().run(statement.sql, statement.args);
            QList<Row> rows;
            rows.reserve(result.rows.size());
            for (const SqlRow& r : result.rows)
                rows.append(table.map(r));
            return rows;
        };
    }
    static Row single(QList<Row> rows)
    {
        if (rows.size() != 1)
            throw StateError(QStringLiteral("Expected exactly one row, got %1").arg(rows.size()));
        return std::move(rows.first());
    }
    static std::optional<Row> singleOrNull(QList<Row> rows)
    {
        if (rows.size() > 1)
            throw StateError(QStringLiteral("Expected at most one row, got %1").arg(rows.size()));
        if (rows.isEmpty())
            return std::nullopt;
        return std::move(rows.first());
    }

    QueryExecutor* m_executor;
    Database* m_database;
    Table m_table;
    std::optional<Expr> m_where;
    QList<OrderingTerm> m_orderBy;
    std::optional<qint64> m_limit;
    std::optional<qint64> m_offset;
};

// What update and delete statements share: the table and the filters, joined by AND.
template <class Table, class Self>
class FilteredStatement {
public:
    FilteredStatement(QueryExecutor& executor, Table table) : m_executor(&executor), m_table(std::move(table)) {}
    Self& where(const Expr& filter)
    {
        m_where = m_where ? (*m_where && filter) : filter;
        return static_cast<Self&>(*this);
    }

protected:
    QueryExecutor* m_executor;
    Table m_table;
    std::optional<Expr> m_where;
};

template <class Table>
class UpdateStatement : public FilteredStatement<Table, UpdateStatement<Table>> {
public:
    using FilteredStatement<Table, UpdateStatement<Table>>::FilteredStatement;
    // Changes only the present columns; gives the number of rows changed.
    QCoro::Task<qint64> write(const typename Table::Companion& values)
    {
        if (auto refused = detail::refusal(this->m_table, values, false))
            return detail::failedTask<qint64>(refused);
        const auto columns = values.toColumns();
        if (columns.isEmpty())
            return detail::readyTask<qint64>(0);  // nothing to change: no statement
        return detail::changesOf(this->m_executor->run(sql::update(this->m_table, columns, this->m_where)));
    }
};

template <class Table>
class DeleteStatement : public FilteredStatement<Table, DeleteStatement<Table>> {
public:
    using FilteredStatement<Table, DeleteStatement<Table>>::FilteredStatement;
    // Gives the number of rows deleted.
    QCoro::Task<qint64> go()
    {
        return detail::changesOf(this->m_executor->run(sql::deleteFrom(this->m_table, this->m_where)));
    }
};

// ---------------------------------------------------------------------------

template <class T>
QFuture<T> Database::submit(quint64 transaction, DatabaseJob::Kind kind, std::function<T(WorkerSession&)> work,
                            bool reads)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    DatabaseJob job;
    job.kind = kind;
    job.transaction = transaction;
    job.reads = reads;
    job.run = [promise, work = std::move(work)](WorkerSession& session) {
        if constexpr (std::is_void_v<T>) {
            if (work)
                work(session);
        } else {
            promise->addResult(work(session));
        }
        // Watched queries see a committed write no later than its caller does.
        session.refreshWatches();
        promise->finish();
    };
    job.fail = [promise](std::exception_ptr error) {
        promise->setException(error);
        promise->finish();
    };
    if (m_closed)
        job.fail(std::make_exception_ptr(DatabaseClosedError()));
    else
        m_worker->post(std::move(job));
    return future;
}

template <class T>
QCoro::Task<T> QueryExecutor::runOnWorker(std::function<T(WorkerSession&)> work)
{
    return detail::awaitFuture(owner().submit<T>(transactionId(), DatabaseJob::Kind::Work, std::move(work)));
}

template <class T>
QCoro::Task<T> QueryExecutor::readOnWorker(std::function<T(WorkerSession&)> work)
{
    return detail::awaitFuture(owner().submit<T>(transactionId(), DatabaseJob::Kind::Work, std::move(work), true));
}

template <class Table>
SelectStatement<Table> QueryExecutor::select(const Table& table)
{
    return SelectStatement<Table>(*this, owner(), table);
}

template <class Table>
UpdateStatement<Table> QueryExecutor::update(const Table& table)
{
    return UpdateStatement<Table>(*this, table);
}

template <class Table>
DeleteStatement<Table> QueryExecutor::deleteFrom(const Table& table)
{
    return DeleteStatement<Table>(*this, table);
}

template <class Table>
QCoro::Task<qint64> QueryExecutor::insert(const Table& table, const typename Table::Companion& values, InsertMode mode)
{
    if (auto refused = detail::refusal(table, values, true))
        return failed<qint64>(refused);
    return detail::rowIdOf(run(sql::insert(table, values.toColumns(), mode)));
}

template <class Table>
QCoro::Task<qint64> QueryExecutor::insertOnConflictUpdate(const Table& table, const typename Table::Companion& values)
{
    if (auto refused = detail::refusal(table, values, true))
        return failed<qint64>(refused);
    const auto columns = values.toColumns();
    const sql::Upsert upsert{table.tableInfo().primaryKey, columns};
    return detail::rowIdOf(run(sql::insert(table, columns, InsertMode::Insert, &upsert)));
}

template <class Table, class F>
QCoro::Task<qint64> QueryExecutor::insertWithConflictUpdate(const Table& table, const typename Table::Companion& values,
                                                            F update, QStringList target)
{
    if (auto refused = detail::refusal(table, values, true))
        return failed<qint64>(refused);
    const Table excluded = table.createAlias(QStringLiteral("excluded"));
    const sql::Upsert upsert{target.isEmpty() ? table.tableInfo().primaryKey : target,
                             update(table, excluded).toColumns()};
    return detail::rowIdOf(run(sql::insert(table, values.toColumns(), InsertMode::Insert, &upsert)));
}

template <class T>
QueryWatch Database::watchQuery(QSet<QString> tables, std::function<T(WorkerSession&)> query,
                                std::function<void(const T&)> onData, std::function<void(std::exception_ptr)> onError)
{
    const quint64 id = ++m_nextWatch;
    m_watches.insert(
        id, WatchRecord{[onData = std::move(onData)](const std::any& v) { onData(std::any_cast<const T&>(v)); },
                        std::move(onError)});
    if (m_closed) {
        deliverWatch(id, {}, std::make_exception_ptr(DatabaseClosedError()));
        return QueryWatch(this, id);
    }
    m_worker->watch(
        WatchSpec{id, std::move(tables), [query = std::move(query)](WorkerSession& s) { return std::any(query(s)); }});
    return QueryWatch(this, id);
}

template <class R, class F>
QCoro::Task<R> Database::runTransaction(F body)
{
    QPointer<Database> self(this);
    const quint64 id = ++m_nextTransaction;
    co_await control(DatabaseJob::Kind::Begin, id);
    if (!self)
        throw DatabaseClosedError();
    Transaction tx(*this, id);
    std::exception_ptr failure;
    std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> result{};
    try {
        if constexpr (std::is_void_v<R>)
            co_await body(tx);
        else
            result.emplace(co_await body(tx));
    } catch (...) {
        failure = std::current_exception();
    }
    tx.m_ended = true;
    if (!self)
        throw DatabaseClosedError();
    if (failure) {
        try {
            co_await control(DatabaseJob::Kind::Rollback, id);
        } catch (...) {
            // The body's error is the one that matters; the rollback's is secondary.
        }
        std::rethrow_exception(failure);
    }
    co_await control(DatabaseJob::Kind::Commit, id);
    if constexpr (!std::is_void_v<R>)
        co_return std::move(*result);
}

template <class F>
auto Database::transaction(F body) -> std::invoke_result_t<F, Transaction&>
{
    using R = typename detail::TaskResult<std::invoke_result_t<F, Transaction&>>::Type;
    return runTransaction<R>(std::move(body));
}

}  // namespace velu
