/*
 * Opens a SQLite file and runs statements on it, turning SQLite's C values into SqlValue and its
 * error codes into DatabaseError. A call to run takes a compiled statement from the cache through
 * prepare, binds the arguments, steps through the rows and, on every way out, resets the statement
 * so that the cache can hand it out again. Failures pass through fail, which reads the
 * connection's last error. The temporary folder is process-wide state under a mutex:
 * ensureSqliteTemporaryFolder stores it and the next open hands it to SQLite.
 */
#include "data/db/sqlite_connection.h"

#include "data/db/database_errors.h"
#include "data/db/sqlite_library.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <mutex>

namespace velu {
namespace {

// Enough for every statement shape the repositories issue; a cache that grows
// past it (custom statements with varying text) is simply emptied.
constexpr int kStatementCacheLimit = 128;

// How long a statement waits for another connection (another copy of the
// program, a backup tool) to let go of the file before it fails as busy.
constexpr std::chrono::milliseconds kBusyTimeout{3000};

// Reads one result cell by its actual storage class, since a SQLite column may hold another type
// than the one declared. Must run while the statement is on a row: SQLite's text and blob pointers
// die at the next step or reset, so both are copied here.
SqlValue columnValue(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, i);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                 sqlite3_column_bytes(stmt, i));
    case SQLITE_BLOB:
        // A zero-length blob arrives as a null pointer with size 0 and becomes an empty
        // QByteArray, still distinct from NULL, which is monostate.
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i));
    default:
        return std::monostate{};
    }
}

// Texts are bound as UTF-8 kept alive in `keep` until the statement has been
// stepped, so SQLite need not copy them.
int bindValue(sqlite3_stmt* stmt, int i, const SqlValue& v, std::vector<QByteArray>& keep)
{
    struct Binder {
        sqlite3_stmt* stmt;
        int i;
        std::vector<QByteArray>& keep;
        int operator()(std::monostate) const { return sqlite3_bind_null(stmt, i); }
        int operator()(qint64 n) const { return sqlite3_bind_int64(stmt, i, n); }
        int operator()(double d) const { return sqlite3_bind_double(stmt, i, d); }
        int operator()(const QString& s) const
        {
            keep.push_back(s.toUtf8());
            const QByteArray& utf8 = keep.back();
            // SQLITE_STATIC promises that the bytes stay put. Growing `keep` moves the QByteArray
            // objects but not their heap data, so pointers bound earlier remain valid.
            return sqlite3_bind_text(stmt, i, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
        }
        int operator()(const QByteArray& b) const
        {
            // SQLITE_TRANSIENT makes SQLite take its own copy, so blobs need no entry in `keep`.
            return sqlite3_bind_blob(stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
    };
    return std::visit(Binder{stmt, i, keep}, v);
}

// The C entry point for every registered function. The user data is the ScalarFunction copy made
// by registerFunction; arguments are converted as in columnValue, and the returned variant picks
// the matching sqlite3_result call.
void callScalar(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const auto* fn = static_cast<const ScalarFunction*>(sqlite3_user_data(context));
    QList<SqlValue> args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i) {
        sqlite3_value* v = argv[i];
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            args.append(qint64(sqlite3_value_int64(v)));
            break;
        case SQLITE_FLOAT:
            args.append(sqlite3_value_double(v));
            break;
        case SQLITE_TEXT:
            args.append(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
            break;
        case SQLITE_BLOB:
            args.append(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
            break;
        default:
            args.append(std::monostate{});
        }
    }
    try {
        const SqlValue result = fn->call(args);
        struct Result {
            sqlite3_context* c;
            void operator()(std::monostate) const { sqlite3_result_null(c); }
            void operator()(qint64 n) const { sqlite3_result_int64(c, n); }
            void operator()(double d) const { sqlite3_result_double(c, d); }
            void operator()(const QString& s) const
            {
                const QByteArray utf8 = s.toUtf8();
                // The UTF-8 buffer dies when this operator returns, so SQLite has to copy it.
                sqlite3_result_text(c, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            }
            void operator()(const QByteArray& b) const
            {
                sqlite3_result_blob(c, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            }
        };
        std::visit(Result{context}, result);
    } catch (const std::exception& e) {
        // An exception must not unwind through SQLite's C frames.
        sqlite3_result_error(context, e.what(), -1);
    } catch (...) {
        // The length -1 tells SQLite to read the message up to its terminating zero.
        sqlite3_result_error(context, "scalar function failed", -1);
    }
}

std::mutex& temporaryFolderMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Guarded by temporaryFolderMutex.
QByteArray& temporaryFolder()
{
    static QByteArray folder;
    return folder;
}

// SQLite documents its temporary-folder global as set once, before connections
// use it: the first connection to open sets it, and every later one (and every
// scope restart) leaves it alone.
void applyTemporaryFolder()
{
    static bool applied = false;
    const std::lock_guard lock(temporaryFolderMutex());
    // With no folder stored yet, `applied` stays false, so a later open can still hand one over.
    if (applied || temporaryFolder().isEmpty())
        return;
    // The library must be initialised before its allocator is used below. The path has to come
    // from that allocator because SQLite may free or replace the string itself, and the "%s"
    // format keeps percent signs in a path literal.
    sqlite3_initialize();
    *sqliteTemporaryDirectory() = sqlite3_mprintf("%s", temporaryFolder().constData());
    applied = true;
}

}  // namespace

// Opens the file and sets up error codes and waiting before anyone can use the connection. The
// temporary folder goes first, since SQLite wants it in place before connections use it.
// SQLITE_OPEN_NOMUTEX drops SQLite's per-connection lock, which is valid only while one thread at
// a time uses the connection.
std::unique_ptr<SqliteConnection> SqliteConnection::open(const QString& path, OpenMode mode)
{
    applyTemporaryFolder();
    sqlite3* db = nullptr;
    const int flags = (mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
                      | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails, and it holds the detailed
        // error. Code and message are therefore read before the close; without a handle, the plain
        // return code has to do.
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw DatabaseError(code, message + QStringLiteral(" (opening ") + path + QLatin1Char(')'));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, int(kBusyTimeout.count()));
    return std::unique_ptr<SqliteConnection>(new SqliteConnection(db, kBusyTimeout));
}

SqliteConnection::~SqliteConnection()
{
    // Statements go before the connection: sqlite3_close_v2 keeps a connection alive in the
    // background, file still open, until its last statement is finalized.
    for (sqlite3_stmt* stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
    sqlite3_close_v2(m_db);
}

void SqliteConnection::setBusyTimeout(std::chrono::milliseconds wait)
{
    if (wait == m_busyTimeout)
        return;
    sqlite3_busy_timeout(m_db, int(wait.count()));
    m_busyTimeout = wait;
}

// Reports the most recent error of this connection, so it must be called directly after the
// failing call, before another SQLite call overwrites it. In run the exception is built before
// unwinding resets the statement.
void SqliteConnection::fail(const QString& sql) const
{
    throw DatabaseError(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)), sql);
}

// Returns a compiled statement owned by the cache, or null when the text holds no statement. The
// quick check compares addresses, not contents; that works because m_lastSql shares the string's
// buffer and so keeps its address from being reused. Callers must not finalize the result.
sqlite3_stmt* SqliteConnection::prepare(const QString& sql)
{
    // A batch repeats one shared string thousands of times: skip the hashing.
    if (m_lastStatement && sql.constData() == m_lastSql.constData() && sql.size() == m_lastSql.size())
        return m_lastStatement;
    if (sqlite3_stmt* cached = m_statements.value(sql)) {
        m_lastSql = sql;
        m_lastStatement = cached;
        return cached;
    }
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail(sql);
    }
    if (!stmt)  // only white space or a comment
        return nullptr;
    // Emptying happens only after the new text has compiled, so a syntax error costs no cached
    // statement. With 128 entries held, a further text clears them all and becomes the sole entry;
    // m_lastStatement, perhaps just finalized, is replaced right below.
    if (m_statements.size() >= kStatementCacheLimit) {
        for (sqlite3_stmt* s : std::as_const(m_statements))
            sqlite3_finalize(s);
        m_statements.clear();
    }
    m_statements.insert(sql, stmt);
    m_lastSql = sql;
    m_lastStatement = stmt;
    return stmt;
}

QueryResult SqliteConnection::run(const QString& sql, const QList<SqlValue>& arguments)
{
    QueryResult result;
    sqlite3_stmt* stmt = prepare(sql);
    if (!stmt)
        return result;
    // Runs on normal return and on exceptions alike. Without the reset, a cached statement could
    // keep its read lock on the file; without clearing, old values would stay bound.
    struct Reset {
        sqlite3_stmt* s;
        ~Reset()
        {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    } reset{stmt};

    // SQLite treats unbound parameters as NULL, so a short list would otherwise run unnoticed. Two
    // values for three parameters throw here before anything is stepped.
    if (arguments.size() != sqlite3_bind_parameter_count(stmt)) {
        throw DatabaseError(SQLITE_RANGE,
                            QStringLiteral("%1 values given for %2 parameters")
                                .arg(arguments.size())
                                .arg(sqlite3_bind_parameter_count(stmt)),
                            sql);
    }
    std::vector<QByteArray> texts;
    texts.reserve(arguments.size());
    for (int i = 0; i < arguments.size(); ++i) {
        // SQLite numbers parameters from 1, the list from 0.
        if (bindValue(stmt, i + 1, arguments.at(i), texts) != SQLITE_OK)
            fail(sql);
    }

    std::shared_ptr<ResultColumns> columns;
    const int columnCount = sqlite3_column_count(stmt);
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            fail(sql);
        // The names are built once, at the first row, and shared by all rows of the result. A
        // result without rows therefore carries no column names.
        if (!columns) {
            columns = std::make_shared<ResultColumns>();
            for (int i = 0; i < columnCount; ++i) {
                const QString name = QString::fromUtf8(sqlite3_column_name(stmt, i));
                columns->names.append(name);
                // The first of two equal names wins, as in SQLite's own lookups.
                if (!columns->index.contains(name))
                    columns->index.insert(name, i);
            }
        }
        QList<SqlValue> values;
        values.reserve(columnCount);
        for (int i = 0; i < columnCount; ++i)
            values.append(columnValue(stmt, i));
        result.rows.append(SqlRow(columns, std::move(values)));
    }
    // Both numbers belong to the connection, not to this statement: after a SELECT they still
    // describe the last write before it.
    result.changes = sqlite3_changes64(m_db);
    result.lastInsertRowId = sqlite3_last_insert_rowid(m_db);
    return result;
}

int SqliteConnection::userVersion()
{
    const QueryResult r = run(QStringLiteral("PRAGMA user_version"));
    return r.rows.isEmpty() ? 0 : int(std::get<qint64>(r.rows.first().at(0)));
}

void SqliteConnection::setUserVersion(int version)
{
    // PRAGMA takes no bound parameters; the text comes from an int, never from outside.
    run(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

// SQLite turns autocommit off at BEGIN and on again at COMMIT or ROLLBACK, including a rollback it
// performs itself after certain errors.
bool SqliteConnection::inTransaction() const
{
    return sqlite3_get_autocommit(m_db) == 0;
}

// SQLite owns the heap copy from this call on. It runs the deleter when the function is replaced,
// when the connection closes and also when registration fails, so the error path must not delete
// it again.
void SqliteConnection::registerFunction(const ScalarFunction& function)
{
    auto* copy = new ScalarFunction(function);
    const int flags = SQLITE_UTF8 | (function.deterministic ? SQLITE_DETERMINISTIC : 0);
    const int rc = sqlite3_create_function_v2(m_db, function.name.toUtf8().constData(), function.argumentCount, flags,
                                              copy, &callScalar, nullptr, nullptr,
                                              [](void* p) { delete static_cast<ScalarFunction*>(p); });
    if (rc != SQLITE_OK)
        fail(QStringLiteral("function ") + function.name);
}

// The first non-empty folder wins. The stored value is tested before the argument, so an empty
// `folder` throws only while none is known. The path is made absolute so that a later change of
// working directory cannot redirect it.
void ensureSqliteTemporaryFolder(const QString& folder)
{
    const std::lock_guard lock(temporaryFolderMutex());
    if (!temporaryFolder().isEmpty())
        return;
    if (folder.isEmpty())
        throw StateError(QStringLiteral("The system temporary folder could not be determined"));
    QDir().mkpath(folder);
    // Given to SQLite by the first connection that opens (on a database thread).
    temporaryFolder() = QFile::encodeName(QFileInfo(folder).absoluteFilePath());
}

}  // namespace velu
