#include "data/quran_db/quran_database.h"

#include "core/platform/standard_folders.h"
#include "data/db/fast_instr.h"
#include "data/quran_db/quran_install.h"
#include "data/quran_db/quran_schema.h"

namespace velu {
namespace {

// A file at version 0 gets every table (an existing one is left alone) and
// every index (an existing one fails), then version 1, all or nothing; any
// other version than 0 and 1 cannot be opened.
void settleQuranSchema(SqliteConnection& connection)
{
    const int version = connection.userVersion();
    if (version == QuranDatabase::schemaVersion)
        return;
    if (version != 0)
        throw StateError(QStringLiteral("The schema version changed from %1 to %2 without an upgrade strategy")
                             .arg(version)
                             .arg(QuranDatabase::schemaVersion));
    connection.execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        for (const QString& sql : quranTableStatements() + quranIndexStatements())
            connection.execute(sql);
        connection.setUserVersion(QuranDatabase::schemaVersion);
        connection.execute(QStringLiteral("COMMIT"));
    } catch (...) {
        if (connection.inTransaction())
            connection.execute(QStringLiteral("ROLLBACK"));
        throw;
    }
}

QCoro::Task<QString> bundledQuranPath()
{
    const QString support = standardFolders().applicationSupport;
    if (support.isEmpty())
        throw QuranInstallError("the application-support folder is not known");
    co_return ensureQuranCopy(support + QStringLiteral("/quran"));
}

}  // namespace

QuranDatabase::QuranDatabase(Database::Options connection)
{
    connection.connection.settleSchema = [](SqliteConnection& c) {
        // The search scans every verse's search text with instr.
        useFastInstr(c);
        settleQuranSchema(c);
    };
    m_db = std::make_unique<Database>(std::move(connection));
}

QuranDatabase::~QuranDatabase() = default;

QString QuranDatabase::ayatSurahAyah()
{
    return quranIndexStatements().at(0);
}

QString QuranDatabase::ayatPage()
{
    return quranIndexStatements().at(1);
}

QString QuranDatabase::ayatJuz()
{
    return quranIndexStatements().at(2);
}

void QuranDatabase::close()
{
    m_db->close();
}

Database::Options openBundledQuran()
{
    Database::Options options;
    options.name = QStringLiteral("quran");
    options.resolvePath = bundledQuranPath;
    options.temporaryFolder = standardFolders().temporary;
    options.connection.mode = OpenMode::ReadWrite;
    return options;
}

}  // namespace velu
