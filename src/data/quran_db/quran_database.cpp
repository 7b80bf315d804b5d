#include "data/quran_db/quran_database.h"

#include "core/platform/standard_folders.h"
#include "data/db/fast_instr.h"
#include "data/quran_db/quran_install.h"
#include "data/quran_db/quran_schema.h"

#include <QtConcurrent>

#include <qcorofuture.h>

#include <utility>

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

constexpr qint64 kSurahs = 114;
constexpr qint64 kAyat = 6236;

// What the copy holds: its surahs and verses, counted through the smallest
// index of each table, a few pages (a millisecond). Throws DatabaseError.
std::pair<qint64, qint64> countText(SqliteConnection& connection)
{
    const QueryResult counts = connection.run(
        QStringLiteral("SELECT (SELECT count(*) FROM surahs) AS surahs, (SELECT count(*) FROM ayat) AS ayat"));
    return {counts.rows.value(0).read<qint64>(QStringLiteral("surahs")),
            counts.rows.value(0).read<qint64>(QStringLiteral("ayat"))};
}

QString incompleteText(std::pair<qint64, qint64> counts)
{
    return QStringLiteral("The Quran copy holds %1 surahs and %2 verses instead of %3 and %4")
        .arg(counts.first)
        .arg(counts.second)
        .arg(kSurahs)
        .arg(kAyat);
}

bool wholeText(std::pair<qint64, qint64> counts)
{
    return counts.first == kSurahs && counts.second == kAyat;
}

// The opening refuses a text without all its surahs and verses.
void checkWholeText(SqliteConnection& connection)
{
    const auto counts = countText(connection);
    if (!wholeText(counts))
        throw StateError(incompleteText(counts));
}

// Why the installed copy cannot serve, or nothing: it does not open, its
// version is neither 0 nor 1, or it lacks part of the text. Read only, so a
// sound copy is never written. A copy cut short fails at its first read, as
// SQLite finds fewer pages than its header names.
QString damageOf(const QString& path)
{
    try {
        const auto connection = SqliteConnection::open(path, OpenMode::ReadOnly);
        const int version = connection->userVersion();
        if (version != 0 && version != QuranDatabase::schemaVersion)
            return QStringLiteral("schema version %1").arg(version);
        const auto counts = countText(*connection);
        if (!wholeText(counts))
            return incompleteText(counts);
        // The counts go through the indexes alone: overwritten pages of a
        // table (size and header unchanged) show only to a check of every page.
        const QueryResult check = connection->run(QStringLiteral("PRAGMA quick_check"));
        const QString verdict =
            check.rows.isEmpty() ? QString() : check.rows.first().read<QString>(QStringLiteral("quick_check"));
        return verdict == QLatin1String("ok") ? QString() : QStringLiteral("quick check: ") + verdict;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

// Installs the copy, and installs it again from the asset when it cannot
// serve (nothing else would ever replace it). The check runs on a pool
// thread: the process's first SQLite call loads the library.
QCoro::Task<QString> bundledQuranPath()
{
    const QString support = standardFolders().applicationSupport;
    if (support.isEmpty())
        throw QuranInstallError("the application-support folder is not known");
    const QString path = ensureQuranCopy(support + QStringLiteral("/quran"));
    auto check = [path] { return damageOf(path); };
    const QString damage = co_await QtConcurrent::run(check);
    if (!damage.isEmpty())
        reinstallQuranCopy(path, damage);
    co_return path;
}

}  // namespace

QuranDatabase::QuranDatabase(Database::Options connection)
{
    connection.connection.settleSchema = [](SqliteConnection& c) {
        // The search scans every verse's search text with instr.
        useFastInstr(c);
        settleQuranSchema(c);
        checkWholeText(c);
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
