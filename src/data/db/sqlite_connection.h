#pragma once

#include "data/db/sql_value.h"

#include <QHash>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace velu {

enum class OpenMode { ReadWrite, ReadOnly };

// A scalar SQL function registered on every connection of a database.
struct ScalarFunction {
    QString name;
    int argumentCount = 0;  // -1: any number
    bool deterministic = true;
    std::function<SqlValue(const QList<SqlValue>& arguments)> call;
};

// One open SQLite connection. Used only by its database's worker thread, which
// is why it keeps a statement cache without any locking.
class SqliteConnection {
public:
    // Opens the file (ReadWrite creates it when missing). Throws DatabaseError.
    static std::unique_ptr<SqliteConnection> open(const QString& path, OpenMode mode);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Runs one statement with its values bound in order (never spliced into the
    // text) and collects every result row. Throws DatabaseError.
    QueryResult run(const QString& sql, const QList<SqlValue>& arguments = {});
    void execute(const QString& sql) { run(sql); }

    int userVersion();
    // The version is a plain integer; formatting it is the only way to write it.
    void setUserVersion(int version);
    bool inTransaction() const;
    // How long the next statements wait for another connection to let go of
    // the file before they fail as busy (3 s from the open).
    void setBusyTimeout(std::chrono::milliseconds wait);
    void registerFunction(const ScalarFunction& function);
    sqlite3* handle() const { return m_db; }

private:
    SqliteConnection(sqlite3* db, std::chrono::milliseconds busyTimeout) : m_db(db), m_busyTimeout(busyTimeout) {}
    sqlite3_stmt* prepare(const QString& sql);
    [[noreturn]] void fail(const QString& sql) const;

    sqlite3* m_db;
    std::chrono::milliseconds m_busyTimeout;
    QHash<QString, sqlite3_stmt*> m_statements;
    QString m_lastSql;
    sqlite3_stmt* m_lastStatement = nullptr;
};

// SQLite's global temporary-file folder, set once per process at the first
// connection set-up of either database. Throws when `folder` is empty (the
// platform named no temporary folder); a later set-up then tries again.
void ensureSqliteTemporaryFolder(const QString& folder);

}  // namespace velu
