#include "data/quran_db/quran_database.h"

#include "core/platform/standard_folders.h"
#include "data/quran_db/quran_install.h"
#include "data/quran_db/quran_schema.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QThreadPool>
#include <QtConcurrent>

#include <qcorofuture.h>
#include <sqlite3.h>

namespace velu {
namespace {

[[noreturn]] void fail(const QString& message)
{
    throw QuranDatabaseError(message.toStdString());
}

// SQLite's temporary files go to the system temporary folder. Set once per
// process, before the first connection; a failure lets the next set-up retry.
void ensureSqliteTemporaryFolder()
{
    static QMutex mutex;
    static bool done = false;
    QMutexLocker lock(&mutex);
    if (done)
        return;
    const QString folder = standardFolders().temporary;
    if (folder.isEmpty())
        fail(QStringLiteral("the system temporary folder is not known"));
    const QByteArray path = QFile::encodeName(QDir::toNativeSeparators(folder));
    char* copy = sqlite3_mprintf("%s", path.constData());
    if (!copy)
        fail(QStringLiteral("out of memory"));
    sqlite3_free(sqlite3_temp_directory);
    sqlite3_temp_directory = copy;
    done = true;
}

struct Outcome
{
    QList<QuranSqlRow> rows;
    std::exception_ptr error;
};

}  // namespace

// Owns the connection. Every member but the constructor and destructor runs on
// the single thread of `pool`, in the order the jobs were queued.
class QuranDatabase::Worker
{
public:
    Worker() { pool.setMaxThreadCount(1); pool.setExpiryTimeout(-1); }
    ~Worker()
    {
        pool.waitForDone();
        sqlite3_close(db);
    }

    void setUp(const PathSupplier& supplier)
    {
        try {
            ensureSqliteTemporaryFolder();
            path = supplier();
        } catch (...) {
            keptError = std::current_exception();
        }
    }

    Outcome run(const QString& sql, const QVariantList& variables)
    {
        Outcome outcome;
        try {
            if (keptError)
                std::rethrow_exception(keptError);
            if (closed)
                fail(QStringLiteral("the Quran database is closed"));
            open();
            outcome.rows = query(sql, variables);
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    }

    void shutDown()
    {
        closed = true;
        sqlite3_close(db);
        db = nullptr;
    }

    QThreadPool pool;

private:
    QString sqliteError() const { return QString::fromUtf8(sqlite3_errmsg(db)); }

    void exec(const QString& sql)
    {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            const QString text = QString::fromUtf8(message ? message : "unknown error");
            sqlite3_free(message);
            fail(text);
        }
    }

    void open()
    {
        if (db)
            return;
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            // The next statement tries to open the file again.
            const QString message = db ? sqliteError() : QString::fromUtf8(sqlite3_errstr(rc));
            sqlite3_close(db);
            db = nullptr;
            fail(message);
        }
        try {
            settleSchema();
        } catch (...) {
            keptError = std::current_exception();
            throw;
        }
    }

    // A file at version 0 gets every table and index (an existing table is
    // left alone, an existing index fails) and version 1, all or nothing.
    void settleSchema()
    {
        const QList<QuranSqlRow> rows = query(QStringLiteral("PRAGMA user_version"), {});
        const qint64 version = rows.isEmpty() ? 0 : rows.first().integer(QStringLiteral("user_version"));
        if (version == schemaVersion)
            return;
        if (version != 0)
            fail(QStringLiteral("the schema version changed from %1 to %2 without an upgrade strategy")
                     .arg(version)
                     .arg(schemaVersion));
        exec(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            for (const QString& sql : quranTableStatements() + quranIndexStatements())
                exec(sql);
            exec(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion));
            exec(QStringLiteral("COMMIT"));
        } catch (...) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    QList<QuranSqlRow> query(const QString& sql, const QVariantList& variables)
    {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK)
            fail(sqliteError());
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(stmt, sqlite3_finalize);
        for (int i = 0; i < variables.size(); ++i) {
            const QVariant& v = variables[i];
            int rc;
            if (v.typeId() == QMetaType::QString) {
                const QByteArray text = v.toString().toUtf8();
                rc = sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            } else {
                rc = sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
            }
            if (rc != SQLITE_OK)
                fail(sqliteError());
        }
        const int count = sqlite3_column_count(stmt);
        auto columns = std::make_shared<QHash<QString, int>>();
        for (int i = 0; i < count; ++i)
            columns->insert(QString::fromUtf8(sqlite3_column_name(stmt, i)), i);
        const QuranSqlRow::Columns shared = columns;
        QList<QuranSqlRow> rows;
        for (;;) {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                fail(sqliteError());
            QVariantList values;
            values.reserve(count);
            for (int i = 0; i < count; ++i) {
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER:
                    values.append(QVariant(qint64(sqlite3_column_int64(stmt, i))));
                    break;
                case SQLITE_TEXT:
                    values.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                                    sqlite3_column_bytes(stmt, i)));
                    break;
                case SQLITE_FLOAT:
                    values.append(sqlite3_column_double(stmt, i));
                    break;
                case SQLITE_BLOB:
                    values.append(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                                             sqlite3_column_bytes(stmt, i)));
                    break;
                default:
                    values.append(QVariant());
                }
            }
            rows.append(QuranSqlRow(shared, std::move(values)));
        }
        return rows;
    }

    sqlite3* db = nullptr;
    QString path;
    std::exception_ptr keptError;
    bool closed = false;
};

QuranDatabase::QuranDatabase(PathSupplier path)
    : m_worker(std::make_shared<Worker>())
{
    Worker* worker = m_worker.get();
    worker->pool.start([worker, path = std::move(path)] { worker->setUp(path); });
}

QuranDatabase::~QuranDatabase()
{
    close();
}

void QuranDatabase::close()
{
    if (!m_worker)
        return;
    Worker* worker = m_worker.get();
    worker->pool.start([worker] { worker->shutDown(); });
    worker->pool.waitForDone();
}

QCoro::Task<QList<QuranSqlRow>> QuranDatabase::select(QString sql, QVariantList variables)
{
    // Held by the coroutine so a query in flight outlives a closed instance.
    const std::shared_ptr<Worker> worker = m_worker;
    Worker* w = worker.get();
    // Started before the co_await: GCC 12 mishandles a lambda's moved
    // captures inside a co_await expression.
    QFuture<Outcome> future = QtConcurrent::run(&w->pool, [w, sql = std::move(sql), variables = std::move(variables)] {
        return w->run(sql, variables);
    });
    Outcome outcome = co_await future;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return std::move(outcome.rows);
}

std::unique_ptr<QuranDatabase> openBundledQuran()
{
    return std::make_unique<QuranDatabase>([] {
        const QString support = standardFolders().applicationSupport;
        if (support.isEmpty())
            fail(QStringLiteral("the application-support folder is not known"));
        return ensureQuranCopy(support + QStringLiteral("/quran"));
    });
}

}  // namespace velu
