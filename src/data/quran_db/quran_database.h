#pragma once

#include "core/state/state.h"
#include "data/quran_db/quran_rows.h"

#include <QString>
#include <QVariantList>

#include <qcorotask.h>

#include <functional>
#include <memory>

namespace velu {

// A statement of the Quran database failed (SQLite's message), or the copy
// could not be installed or opened; every later query of the instance fails
// with a kept set-up or schema error.
class QuranDatabaseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The installed copy of the Quran text, read on a background worker of its
// own that runs statements one at a time in arrival order. Construction starts
// the set-up at once (temporary folder for SQLite, then `path`, which may
// install the copy); the file is opened at the first query. Nothing here
// writes the copy, except giving a user_version 0 file its tables and indexes.
class QuranDatabase
{
public:
    using PathSupplier = std::function<QString()>;

    static constexpr int schemaVersion = 1;

    explicit QuranDatabase(PathSupplier path);
    ~QuranDatabase();
    Q_DISABLE_COPY_MOVE(QuranDatabase)

    // Runs a read-only statement with its bound variables (integers, texts)
    // and returns its rows.
    QCoro::Task<QList<QuranSqlRow>> select(QString sql, QVariantList variables = {});

    // Ends the worker and the connection; later queries fail.
    void close();

private:
    class Worker;
    std::shared_ptr<Worker> m_worker;
};

// A QuranDatabase on the copy in the "quran" folder of the application-support
// folder, installed there by ensureQuranCopy during the set-up.
std::unique_ptr<QuranDatabase> openBundledQuran();

// The one Quran database of the scope; closed when the scope is disposed.
// Only quranRepositoryProvider watches it.
inline const Provider<std::shared_ptr<QuranDatabase>> quranDatabaseProvider{
    "quranDatabaseProvider", [](Ref& ref) {
        std::shared_ptr<QuranDatabase> db = openBundledQuran();
        ref.onDispose([db] { db->close(); });
        return db;
    }};

}  // namespace velu
