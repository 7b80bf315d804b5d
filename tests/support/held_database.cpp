/*
 * Keeps an exclusive transaction open on a second SQLite connection to the user database; m_held
 * tells whether the lock was won, and later calls go by it.
 */
#include "support/held_database.h"

#include "core/platform/standard_folders.h"
#include "data/db/app_database.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sqlite3.h>

namespace velu::test {

HeldDatabase::HeldDatabase(std::chrono::milliseconds wait)
{
    const QString folder = standardFolders().documents;
    // SQLite creates a missing file but not a missing folder.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(AppDatabase::fileName);
    if (sqlite3_open(QFile::encodeName(path).constData(), &m_db) != SQLITE_OK)
        return;
    // The event loop runs between tries, so work waiting there can finish and let go of the file.
    m_held = QTest::qWaitFor(
        [this] { return sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK; },
        int(wait.count()));
}

HeldDatabase::~HeldDatabase()
{
    release();
}

bool HeldDatabase::execute(const QString& sql)
{
    return m_held && sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

void HeldDatabase::release()
{
    if (m_held)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    close();
}

bool HeldDatabase::commit()
{
    const bool done = m_held && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    close();
    return done;
}

// Closing null does nothing in SQLite, so the destructor may follow release() or commit().
void HeldDatabase::close()
{
    m_held = false;
    sqlite3_close(m_db);
    m_db = nullptr;
}

}  // namespace velu::test
