/*
 * Decides where the app's SQLite file lies and how its schema comes about. The constructor hands
 * the base class callbacks that run later: one gives the path, the other prepares a connection and
 * then settles the schema. A new file gets its tables from the table list in their present shape,
 * an older one goes through the upgrade steps, so a schema change has to be made in both places.
 */
#include "data/db/app_database.h"

#include "core/platform/standard_folders.h"
#include "data/db/fast_instr.h"
#include "data/db/unicode_fold.h"

#include <QDir>

namespace velu {
namespace {

MigrationStrategy appMigration(const UpgradeStatementHook& hook)
{
    return MigrationStrategy{[](SqliteConnection& connection) {
                                 for (const TableInfo* table : AppDatabase::allTableInfos())
                                     connection.execute(table->createStatement());
                             },
                             stepByStep(AppDatabase::upgradeSteps(), hook)};
}

Database::Options connectionOptions(const AppDatabase::Settings& settings, const MigrationStrategy& migration)
{
    Database::Options o;
    o.name = QStringLiteral("velu.sqlite");
    // Worked out now and captured by value, so the callback needs nothing from the settings, which
    // may be gone when it runs.
    const QString folder = settings.documentsFolder.isEmpty() ? standardFolders().documents : settings.documentsFolder;
    o.resolvePath = [folder]() -> QCoro::Task<QString> {
        // Thrown inside the coroutine, this reaches whoever awaits the path, not the caller of the
        // constructor.
        if (folder.isEmpty())
            throw StateError(QStringLiteral("The documents folder could not be determined"));
        co_return QDir(folder).filePath(AppDatabase::fileName);
    };
    o.temporaryFolder = standardFolders().temporary;
    o.connection.mode = OpenMode::ReadWrite;
    o.connection.settleSchema = [migration](SqliteConnection& connection) {
        // The translation search folds the texts as it folds the query; it
        // scans a pack's verses with instr.
        useUnicodeFold(connection);
        useFastInstr(connection);
        // Comes last, so that upgrade statements already run with both of the above in place.
        settleSchema(connection, AppDatabase::schemaVersion, migration);
    };
    return o;
}

}  // namespace

// The migration is built twice because the base is initialised before any member: m_migration does
// not exist yet when the options need one.
AppDatabase::AppDatabase(Settings settings, QObject* parent)
    : Database(connectionOptions(settings, appMigration(settings.beforeUpgradeStatement)), parent)
    , m_migration(appMigration(settings.beforeUpgradeStatement))
{
}

QList<const TableObject*> AppDatabase::allTables() const
{
    return {&m_bookmarks, &m_readingProgress, &m_installedPacks, &m_translationAyat, &m_zikrs,
            &m_zikrItems, &m_zikrCompletions, &m_userDuas,       &m_favoriteDuas,    &m_quranActivity};
}

QList<const TableInfo*> AppDatabase::allTableInfos()
{
    // Static, since the create callback has only a connection and no AppDatabase at hand. It names
    // the same tables as allTables(), in the same order.
    return {&Bookmarks::info(),    &ReadingProgress::info(), &InstalledPacks::info(),  &TranslationAyat::info(),
            &Zikrs::info(),        &ZikrItems::info(),       &ZikrCompletions::info(), &UserDuas::info(),
            &FavoriteDuas::info(), &QuranActivity::info()};
}

QList<MigrationStep> AppDatabase::upgradeSteps()
{
    // A step's position is its version: the first leads from 1 to 2, the ninth from 9 to 10, and a
    // file at 7 needs the last three. New steps go at the end, with schemaVersion to match.
    return {
        // 1 to 2
        [](SchemaEditor& e, const VersionedSchema& s) {
            e.createTable(s.table("bookmarks"));
            e.createTable(s.table("reading_progress"));
        },
        // 2 to 3
        [](SchemaEditor& e, const VersionedSchema& s) {
            e.createTable(s.table("installed_packs"));
            e.createTable(s.table("translation_ayat"));
        },
        // 3 to 4
        [](SchemaEditor& e, const VersionedSchema& s) {
            // The shape comes from the versioned schema, not from today's table: zikrs starts
            // without repeat_kind here, or adding that column in the step from 5 to 6 would fail
            // as a duplicate.
            e.createTable(s.table("zikrs"));
            e.createTable(s.table("zikr_items"));
            e.createTable(s.table("zikr_completions"));
        },
        // 4 to 5
        [](SchemaEditor& e, const VersionedSchema& s) {
            e.createTable(s.table("user_duas"));
            e.createTable(s.table("favorite_duas"));
        },
        // 5 to 6: the repeat rule
        [](SchemaEditor& e, const VersionedSchema& s) {
            const TableShape& zikrs = s.table("zikrs");
            e.addColumn(zikrs, "repeat_kind");
            e.addColumn(zikrs, "repeat_interval");
            e.addColumn(zikrs, "weekdays");
            e.addColumn(zikrs, "occurrences");
        },
        // 6 to 7
        [](SchemaEditor& e, const VersionedSchema& s) { e.addColumn(s.table("zikrs"), "prayer_reminders"); },
        // 7 to 8
        [](SchemaEditor& e, const VersionedSchema& s) { e.addColumn(s.table("user_duas"), "title"); },
        // 8 to 9
        [](SchemaEditor& e, const VersionedSchema& s) { e.createTable(s.table("quran_activity")); },
        // 9 to 10
        [](SchemaEditor& e, const VersionedSchema& s) { e.addColumn(s.table("user_duas"), "images"); },
    };
}

}  // namespace velu
