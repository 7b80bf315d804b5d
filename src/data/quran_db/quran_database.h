#pragma once

#include "core/state/state.h"
#include "data/db/database.h"
#include "data/quran_db/quran_tables.h"

#include <memory>

namespace velu {

// The installed copy of the Quran text, on the access layer's database with a
// worker of its own. Construction starts the connection set-up at once (SQLite's
// temporary folder, then the connection's path resolver, which installs the
// copy); the file is opened at the first query, and a set-up or schema error
// is kept for every query. Nothing here writes the copy, except that a file at
// user_version 0 is given its tables and indexes. UI thread only.
class QuranDatabase {
public:
    static constexpr int schemaVersion = 1;

    // `connection`: how to reach the file (openBundledQuran); this class adds
    // its schema rule.
    explicit QuranDatabase(Database::Options connection);
    ~QuranDatabase();
    Q_DISABLE_COPY_MOVE(QuranDatabase)

    // The database the queries go through (select, customSelect).
    Database& connection() { return *m_db; }

    Surahs surahs() const { return Surahs(m_db.get()); }
    Ayat ayat() const { return Ayat(m_db.get()); }
    QuranMeta quranMeta() const { return QuranMeta(m_db.get()); }
    static QString ayatSurahAyah();
    static QString ayatPage();
    static QString ayatJuz();

    // Ends the connection and its worker; later queries fail with DatabaseClosedError.
    void close();

private:
    std::unique_ptr<Database> m_db;
};

// The connection to the copy in the "quran" folder of the application-support
// folder, which ensureQuranCopy installs during the set-up.
Database::Options openBundledQuran();

// The one Quran database of the scope, closed when the scope is disposed.
// Only quranRepositoryProvider watches it.
inline const Provider<std::shared_ptr<QuranDatabase>> quranDatabaseProvider{
    "quranDatabaseProvider", [](Ref& ref) {
        auto db = std::make_shared<QuranDatabase>(openBundledQuran());
        ref.onDispose([db] { db->close(); });
        return db;
    }};

}  // namespace velu
