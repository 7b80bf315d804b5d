/*
 * Checks that a database file of each earlier version is upgraded to version 10 without losing
 * rows, and that files which cannot be upgraded are refused and left unchanged. buildFixture
 * writes an old file directly through SQLite; opening an AppDatabase on the same path and running
 * a first query then brings on the upgrade. verifyCurrentSchema compares the result with
 * currentTables and physicalOrder, and verifyFixtureRows reads the old rows back through the typed
 * tables. Before each test, init points the standard folders at a new temporary directory and sets
 * m_path to the database file in it.
 */
#include "core/platform/standard_folders.h"
#include "data/db/app_database.h"
#include "data/db/migration.h"
#include "data/db/schema_versions.h"
#include "data/db/sqlite_connection.h"
#include "support/run_task.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace velu;
using test::errorAs;
using test::failureOf;
using test::runTask;

namespace {

// A column as PRAGMA table_info reports it.
struct ColumnFacts {
    QString name;
    QString type;
    bool notNull;
    QString defaultValue;  // the default's SQL text; empty: none
    int keyPosition;       // 1-based position in the primary key; 0: not a key column
    bool operator==(const ColumnFacts&) const = default;
};

// Makes a failed comparison readable. A required text column repeat_kind with the default 'daily'
// becomes "repeat_kind TEXT NN ='daily'", and a required integer key id becomes "id INTEGER NN
// PK1". The parts go in with a single arg call, so a percent sign in one of them is not taken for
// a placeholder.
QString describe(const QList<ColumnFacts>& columns)
{
    QStringList out;
    for (const auto& c : columns)
        out << QStringLiteral("%1 %2%3%4%5")
                   .arg(c.name, c.type, c.notNull ? " NN" : "", c.defaultValue.isEmpty() ? "" : " =" + c.defaultValue,
                        c.keyPosition ? QStringLiteral(" PK%1").arg(c.keyPosition) : "");
    return out.join(", ");
}

// Version 10 as the table definitions give it, in the order of a new file.
const QMap<QString, QList<ColumnFacts>>& currentTables()
{
    // Built on the first call and shared afterwards. In the fourth field "" means that the column
    // has no default, while "''" is the SQL text of a default that is an empty string. Composite
    // keys number their columns: pack_key is 1 and ayah_id is 2.
    static const QMap<QString, QList<ColumnFacts>> tables{
        {"bookmarks",
         {{"id", "INTEGER", true, "", 1},
          {"surah", "INTEGER", true, "", 0},
          {"ayah", "INTEGER", true, "", 0},
          {"created_at", "INTEGER", true, "", 0}}},
        {"reading_progress",
         {{"id", "INTEGER", true, "", 1},
          {"surah", "INTEGER", true, "", 0},
          {"ayah", "INTEGER", true, "", 0},
          {"updated_at", "INTEGER", true, "", 0}}},
        {"installed_packs",
         {{"key", "TEXT", true, "", 1},
          {"lang", "TEXT", true, "", 0},
          {"direction", "TEXT", true, "", 0},
          {"title", "TEXT", true, "", 0},
          {"description", "TEXT", true, "", 0},
          {"version", "TEXT", true, "", 0},
          {"installed_at", "INTEGER", true, "", 0}}},
        {"translation_ayat",
         {{"pack_key", "TEXT", true, "", 1},
          {"ayah_id", "INTEGER", true, "", 2},
          {"body", "TEXT", true, "", 0},
          {"footnotes", "TEXT", true, "", 0}}},
        {"zikrs",
         {{"id", "INTEGER", true, "", 1},
          {"name", "TEXT", true, "", 0},
          {"start_day", "TEXT", false, "", 0},
          {"end_day", "TEXT", false, "", 0},
          {"times_per_day", "INTEGER", false, "", 0},
          {"reminder_minutes", "TEXT", true, "''", 0},
          {"repeat_kind", "TEXT", true, "'daily'", 0},
          {"repeat_interval", "INTEGER", true, "1", 0},
          {"weekdays", "TEXT", true, "''", 0},
          {"occurrences", "INTEGER", false, "", 0},
          {"prayer_reminders", "TEXT", true, "''", 0},
          {"created_at", "INTEGER", true, "", 0}}},
        {"zikr_items",
         {{"id", "INTEGER", true, "", 1},
          {"zikr_id", "INTEGER", true, "", 0},
          {"position", "INTEGER", true, "", 0},
          {"kind", "TEXT", true, "", 0},
          {"surah", "INTEGER", false, "", 0},
          {"from_ayah", "INTEGER", false, "", 0},
          {"to_ayah", "INTEGER", false, "", 0},
          {"body", "TEXT", false, "", 0},
          {"repeat", "INTEGER", true, "", 0}}},
        {"zikr_completions",
         {{"id", "INTEGER", true, "", 1},
          {"zikr_id", "INTEGER", true, "", 0},
          {"completed_at", "INTEGER", true, "", 0}}},
        {"user_duas",
         {{"id", "INTEGER", true, "", 1},
          {"title", "TEXT", true, "''", 0},
          {"arabic", "TEXT", true, "", 0},
          {"translation", "TEXT", true, "''", 0},
          {"note", "TEXT", true, "''", 0},
          {"images", "TEXT", true, "'[]'", 0},
          {"created_at", "INTEGER", true, "", 0}}},
        {"favorite_duas", {{"key", "TEXT", true, "", 1}, {"created_at", "INTEGER", true, "", 0}}},
        {"quran_activity",
         {{"day", "TEXT", true, "", 1},
          {"surah", "INTEGER", true, "", 2},
          {"kind", "INTEGER", true, "", 3},
          {"millis", "INTEGER", true, "", 0},
          {"last_at", "INTEGER", true, "", 0}}},
    };
    return tables;
}

// The order in which the version 10 schema lists its tables. A new table must be added here and in
// currentTables, or the table name check fails.
const QStringList kSchemaOrder{"bookmarks",     "reading_progress", "installed_packs",  "translation_ayat",
                               "zikrs",         "zikr_items",       "zikr_completions", "user_duas",
                               "favorite_duas", "quran_activity"};
// The tables whose CREATE statement must contain AUTOINCREMENT. reading_progress has an integer
// key too but is left out, since its statement must not contain the word.
const QStringList kAutoKeyTables{"bookmarks", "zikrs", "zikr_items", "zikr_completions", "user_duas"};

// Where a file keeps its columns: added columns go to the end, so the order
// depends on the version at which the table was first created.
QStringList physicalOrder(const QString& table, int start)
{
    // Here created_at closed the original table. The four repeat columns were added behind it by
    // the step from 5 to 6, and prayer_reminders came after them.
    if (table == "zikrs" && start >= 1 && start <= 5)
        return {"id",         "name",        "start_day",       "end_day",  "times_per_day", "reminder_minutes",
                "created_at", "repeat_kind", "repeat_interval", "weekdays", "occurrences",   "prayer_reminders"};
    // A file first written at version 6 already has the repeat columns in front of created_at, so
    // prayer_reminders is the only one at the end.
    if (table == "zikrs" && start == 6)
        return {"id",
                "name",
                "start_day",
                "end_day",
                "times_per_day",
                "reminder_minutes",
                "repeat_kind",
                "repeat_interval",
                "weekdays",
                "occurrences",
                "created_at",
                "prayer_reminders"};
    // Both title and images were added to an existing table, so both stand behind created_at.
    if (table == "user_duas" && start >= 1 && start <= 7)
        return {"id", "arabic", "translation", "note", "created_at", "title", "images"};
    // From version 8 on, title belongs to the table as created; only images, added by the step
    // from 9 to 10, is at the end.
    if (table == "user_duas" && (start == 8 || start == 9))
        return {"id", "title", "arabic", "translation", "note", "created_at", "images"};
    // In the remaining cases, a new file (start 0) among them, the order is that of the
    // definitions.
    QStringList names;
    for (const auto& c : currentTables().value(table))
        names << c.name;
    return names;
}

// --- Fixtures, written with SQLite itself as each version wrote a new file.

void exec(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is copied first because SQLite allocated the text and it is gone after
        // sqlite3_free.
        const QString message = QString::fromUtf8(error);
        sqlite3_free(error);
        QFAIL(qPrintable(message + " in " + sql));
    }
}

// Names the tables that a file of the given version holds, from 1 up. buildFixture creates them
// from this list, and verifyFixtureRows uses it to tell which tables must hold rows and which must
// be empty.
QStringList tablesAt(int version)
{
    if (version == 1)
        return {"bookmarks"};  // the first step creates bookmarks again, harmlessly
    QStringList names;
    const auto schema = versionedSchema(version);
    for (const TableShape& t : schema->entities())
        names << t.name();
    return names;
}

// Rows written with the columns every version has; later columns take their defaults.
const QMap<QString, QString> kFixtureRows{
    {"bookmarks", "INSERT INTO bookmarks (surah, ayah, created_at) VALUES (2, 255, 1000), (3, 4, 2000)"},
    {"reading_progress", "INSERT INTO reading_progress (id, surah, ayah, updated_at) VALUES (1, 2, 5, 3000)"},
    {"installed_packs",
     "INSERT INTO installed_packs (key, lang, direction, title, description, version, installed_at) "
     "VALUES ('en.x', 'en', 'ltr', 'T', 'D', '1', 4000)"},
    {"translation_ayat",
     "INSERT INTO translation_ayat (pack_key, ayah_id, body, footnotes) VALUES ('en.x', 1, 'In the name', 'fn')"},
    {"zikrs",
     "INSERT INTO zikrs (name, start_day, end_day, times_per_day, reminder_minutes, created_at) "
     "VALUES ('Morning', '2024-01-01', NULL, 3, '420', 5000)"},
    {"zikr_items",
     "INSERT INTO zikr_items (zikr_id, position, kind, surah, from_ayah, to_ayah, body, repeat) "
     "VALUES (1, 0, 'quran', 1, 1, 7, NULL, 3)"},
    {"zikr_completions", "INSERT INTO zikr_completions (zikr_id, completed_at) VALUES (1, 6000)"},
    {"user_duas",
     "INSERT INTO user_duas (arabic, translation, note, created_at) VALUES ('ربنا', 'Our Lord', 'n', 7000)"},
    {"favorite_duas", "INSERT INTO favorite_duas (key, created_at) VALUES ('q:2:201', 8000)"},
    {"quran_activity",
     "INSERT INTO quran_activity (day, surah, kind, millis, last_at) VALUES ('2024-01-02', 2, 0, 60000, 9000)"},
};

// Writes a file as an application of that version would have left it: its tables in their old
// shape, one set of rows in each, and the version number. The file must not exist yet, since the
// CREATE statements would meet tables already there.
void buildFixture(const QString& path, int version, int extraBookmarks = 0)
{
    // SQLite creates a missing file but not a missing folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // Tables, rows and version number are committed together.
    exec(db, "BEGIN");
    const QStringList tables = tablesAt(version);
    for (const QString& name : tables) {
        // Version 1 has no entry in versionedSchema, which throws std::out_of_range for it, so its
        // single table takes its shape from Shape0.
        const TableShape shape = version == 1 ? TableShape(Shape0()) : versionedSchema(version)->table(name);
        exec(db, shape.createStatement());
        // The rows leave out automatic ids, so the first zikr gets id 1. The fixture rows of
        // zikr_items and zikr_completions name that id.
        exec(db, kFixtureRows.value(name));
    }
    for (int i = 0; i < extraBookmarks; ++i)
        exec(db, QStringLiteral("INSERT INTO bookmarks (surah, ayah, created_at) VALUES (%1, %2, %3)")
                     .arg(10 + i / 300)
                     .arg(1 + i % 300)
                     .arg(i));
    exec(db, QStringLiteral("PRAGMA user_version = %1").arg(version));
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// Fingerprints the whole file, so that one changed byte shows up when the values before and after
// are compared. A file that cannot be opened gives an empty array.
QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The time columns hold whole seconds since the epoch: the created_at of 1000 in a fixture row
// must read back as at(1000).
QDateTime at(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
}

// Reads the columns in their physical order, which verifyCurrentSchema checks before it sorts
// them.
QList<ColumnFacts> columnsOf(AppDatabase& db, const QString& table)
{
    QList<ColumnFacts> out;
    const auto rows =
        runTask(db.customSelect("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)", {table}));
    for (const SqlRow& r : rows) {
        const SqlValue* d = r.find("dflt_value");
        // A NULL default means that the column has none and becomes an empty string, as in
        // currentTables.
        out << ColumnFacts{r.read<QString>("name"), r.read<QString>("type"), r.read<qint64>("notnull") != 0,
                           d && !isSqlNull(*d) ? std::get<QString>(*d) : QString(), int(r.read<qint64>("pk"))};
    }
    return out;
}

// Reads the version through the database's own connection; as a query, it also makes a database
// that is not open yet open and upgrade first.
qint64 userVersion(AppDatabase& db)
{
    return runTask(db.customSelect("PRAGMA user_version")).first().read<qint64>("user_version");
}

}  // namespace

class SchemaUpgradeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and before each of its data rows, so no file is carried over
    // from one start version to the next.
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        setStandardFolders(StandardFolders::under(m_root->path()));
        // AppDatabase is given no path in these tests. The name and folder here have to match the
        // file it opens by itself, or the fixtures would go unread.
        m_path = QDir(standardFolders().documents).filePath("velu.sqlite");
    }
    // Deletes the directory with the database in it.
    void cleanup() { m_root.reset(); }

    // The current definitions and the frozen shapes of version 10 write the
    // same tables, statement for statement.
    void currentDefinitionsMatchTheLastSchema()
    {
        const Schema10 schema;
        QStringList entityNames;
        for (const TableShape& t : schema.entities())
            entityNames << t.name();
        // The order counts here, not just the set of names.
        QCOMPARE(entityNames, kSchemaOrder);
        // Compares the SQL text itself, so a changed default, constraint or column order in only
        // one of the two places fails.
        for (const TableInfo* info : AppDatabase::allTableInfos())
            QCOMPARE(info->createStatement(), schema.table(info->name).createStatement());
    }

    // Every start version ends at version 10 with every table and column,
    // the physical column orders of its history, and every old row intact.
    void upgradeFromEveryVersion_data()
    {
        QTest::addColumn<int>("start");
        // Start 0 stands for no file at all: no fixture is built and AppDatabase creates the
        // tables itself.
        QTest::newRow("new file") << 0;
        for (int v = 1; v <= 9; ++v)
            QTest::newRow(qPrintable(QStringLiteral("version %1").arg(v))) << v;
    }
    void upgradeFromEveryVersion()
    {
        QFETCH(int, start);
        if (start > 0)
            buildFixture(m_path, start);
        AppDatabase db;
        verifyCurrentSchema(db, start);
        // A failed QCOMPARE inside a helper returns from that helper only. Without this check the
        // row tests would go on against a schema already known to be wrong.
        if (QTest::currentTestFailed())
            return;
        // A new file has no old rows, so with an empty list each table is expected to be empty.
        verifyFixtureRows(db, start > 0 ? tablesAt(start) : QStringList{});
    }

    // A step interrupted between two statements leaves the file at the
    // version before it (the step's statements undone); the next open runs
    // the step again and completes the upgrade with nothing lost.
    void interruptedStepResumesOnNextOpen_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("failingStep");
        QTest::addColumn<int>("failingStatement");
        // A step is named by the version it starts from, and statements count from 0. Failing
        // before statement 2 therefore means that statements 0 and 1 had already run and must be
        // undone.
        QTest::newRow("5 to 6, after two of four columns") << 5 << 5 << 2;
        QTest::newRow("5 to 6, after three of four columns") << 5 << 5 << 3;
        QTest::newRow("3 to 4, after one of three tables") << 3 << 3 << 1;
        QTest::newRow("9 to 10, at its only column") << 9 << 9 << 0;
        // The steps from 5 and from 6 complete before the failure, so the file must be left at 7
        // and not at 5.
        QTest::newRow("from 5, at the step 7 to 8") << 5 << 7 << 0;
        QTest::newRow("from 1, in the first step") << 1 << 1 << 1;
    }
    void interruptedStepResumesOnNextOpen()
    {
        QFETCH(int, start);
        QFETCH(int, failingStep);
        QFETCH(int, failingStatement);
        buildFixture(m_path, start);
        {
            AppDatabase::Settings settings;
            // Called before each upgrade statement with the step and the statement's index.
            // Throwing here stands in for a crash between two statements.
            settings.beforeUpgradeStatement = [=](int step, int statement) {
                if (step == failingStep && statement == failingStatement)
                    throw std::runtime_error("power lost");
            };
            // Lives in its own block so that it is gone before the file is read with plain SQLite
            // below.
            AppDatabase db(settings);
            QString what;
            // The upgrade runs with the first query, so that is where its error comes out.
            QVERIFY(errorAs<std::runtime_error>(failureOf(db.select(db.bookmarks()).get()), &what));
            QCOMPARE(what, QStringLiteral("power lost"));
            // The instance keeps its error.
            QVERIFY(errorAs<std::runtime_error>(failureOf(db.customSelect("SELECT 1"))));
        }
        {
            // Opened read-only and without AppDatabase, because opening it the normal way would
            // resume the upgrade and hide the version that was left behind.
            sqlite3* raw = nullptr;
            QCOMPARE(sqlite3_open_v2(m_path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(raw, "PRAGMA user_version", -1, &stmt, nullptr);
            QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
            // The version is raised only once a step is complete, so it equals the step that
            // failed.
            QCOMPARE(sqlite3_column_int(stmt, 0), failingStep);
            sqlite3_finalize(stmt);
            sqlite3_close(raw);
        }
        // Without the hook nothing throws, and the upgrade goes on from the version stored in the
        // file. The column order must still be that of the original start version, just as after
        // an uninterrupted run.
        AppDatabase db;
        verifyCurrentSchema(db, start);
        if (QTest::currentTestFailed())
            return;
        verifyFixtureRows(db, tablesAt(start));
    }

    // A file of a newer application fails to open, every time, and stays
    // byte for byte as it was.
    void newerVersionFailsAndIsLeftAlone()
    {
        buildFixture(m_path, 9);
        {
            sqlite3* raw = nullptr;
            sqlite3_open(m_path.toUtf8().constData(), &raw);
            // Only the number is raised, one past the current version; the tables remain those of
            // version 9.
            exec(raw, "PRAGMA user_version = 11");
            sqlite3_close(raw);
        }
        const QByteArray before = digest(m_path);
        const qint64 size = QFileInfo(m_path).size();
        // The second round uses a new object, which shows that the refusal comes from the file and
        // not from an error kept in memory.
        for (int attempt = 0; attempt < 2; ++attempt) {
            AppDatabase db;
            QString first, second;
            const std::exception_ptr failure = failureOf(db.select(db.bookmarks()).get());
            QVERIFY(errorAs<StoreError>(failure, &first));
            // The message has to name both the file's version and the one this application knows.
            QVERIFY2(first.contains("only upgrade") && first.contains("11") && first.contains("10"), qPrintable(first));
            // Said as such, never as a file that cannot be read.
            QCOMPARE(storeFailureCause(failure), StoreError::Cause::newerVersion);
            // Later queries on the same object repeat the first error word for word.
            QVERIFY(errorAs<StoreError>(failureOf(db.customSelect("SELECT 1")), &second));
            QCOMPARE(second, first);
        }
        QCOMPARE(digest(m_path), before);
        QCOMPARE(QFileInfo(m_path).size(), size);
        // A journal left behind would mean that a write had been started.
        QVERIFY(!QFile::exists(m_path + "-journal"));
    }

    void negativeVersionIsAnUnknownMigration()
    {
        buildFixture(m_path, 2);
        {
            sqlite3* raw = nullptr;
            sqlite3_open(m_path.toUtf8().constData(), &raw);
            // SQLite stores user_version as a signed number, so a negative one can really occur in
            // a file. It is below 10 and has no step, which makes it an unknown migration and not
            // a newer file.
            exec(raw, "PRAGMA user_version = -1");
            sqlite3_close(raw);
        }
        const QByteArray before = digest(m_path);
        AppDatabase db;
        QString what;
        QVERIFY(errorAs<std::invalid_argument>(failureOf(db.select(db.bookmarks()).get()), &what));
        QCOMPARE(what, QStringLiteral("Unknown migration from -1"));
        // Closed before the file is read again, so that a write made on closing would show in the
        // digest too.
        db.close();
        QCOMPARE(digest(m_path), before);
    }

    void stepDispatcherRefusesVersionsWithoutAStep_data()
    {
        QTest::addColumn<int>("version");
        // Steps start at versions 1 to 9. These rows take the values just outside that range, 0
        // and 10, and a negative one.
        QTest::newRow("0") << 0;
        QTest::newRow("10") << 10;
        QTest::newRow("-1") << -1;
    }
    void stepDispatcherRefusesVersionsWithoutAStep()
    {
        QFETCH(int, version);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, versionedSchema(1));
        const QList<MigrationStep> steps = AppDatabase::upgradeSteps();
        // One step for each move from a version to the next, 1 to 2 up to 9 to 10.
        QCOMPARE(steps.size(), 9);
        // No fixture and no AppDatabase has created the folder here, and SQLite would not do it.
        QVERIFY(QDir().mkpath(standardFolders().documents));
        const std::unique_ptr<SqliteConnection> connection = SqliteConnection::open(m_path, OpenMode::ReadWrite);
        try {
            migrationSteps(version, *connection, steps, {});
            QFAIL("the dispatcher ran a step");
        } catch (const std::invalid_argument& e) {
            QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("Unknown migration from %1").arg(version));
        }
        // A new file has version 0, and a refused call must not change that.
        QCOMPARE(connection->userVersion(), 0);
    }

    // A current file is opened without a statement of the upgrade and without
    // any write: the file does not change.
    void currentFileOpensUnchanged()
    {
        {
            // Creates the file at the current version and puts a row in it; the block ends the
            // object before the digest is taken.
            AppDatabase db;
            runTask(db.insert(db.bookmarks(), BookmarksCompanion::insert(1, 1, at(1))));
        }
        const QByteArray before = digest(m_path);
        int upgradeStatements = 0;
        AppDatabase::Settings settings;
        settings.beforeUpgradeStatement = [&](int, int) { ++upgradeStatements; };
        AppDatabase db(settings);
        // Running a query makes sure that the file has really been opened; otherwise the count of
        // 0 below would prove nothing.
        QCOMPARE(runTask(db.select(db.bookmarks()).get()).size(), 1);
        QCOMPARE(userVersion(db), 10);
        db.close();
        QCOMPARE(upgradeStatements, 0);
        QCOMPARE(digest(m_path), before);
    }

private:
    // Checks the version, the table names, the columns with their order, and the indexes. The
    // start version is needed only for the column order, which depends on a file's history; the
    // rest must be equal for all of them.
    void verifyCurrentSchema(AppDatabase& db, int start)
    {
        QCOMPARE(userVersion(db), 10);
        QStringList names;
        // SQLite creates sqlite_sequence by itself once a table uses AUTOINCREMENT, so it is not
        // one of the application's tables.
        for (const SqlRow& r : runTask(db.customSelect(
                 "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence' ORDER BY name")))
            names << r.read<QString>("name");
        QStringList expectedNames = kSchemaOrder;
        expectedNames.sort();
        QCOMPARE(names, expectedNames);
        // Indexes that SQLite makes for UNIQUE and PRIMARY KEY constraints are named
        // sqlite_autoindex_ and so on. Apart from those, no index, view or trigger may exist.
        const auto nonAutomaticIndexes =
            runTask(db.customSelect("SELECT name FROM sqlite_master WHERE type IN ('index', 'view', 'trigger') AND "
                                    "name NOT LIKE 'sqlite_autoindex_%'"));
        QCOMPARE(nonAutomaticIndexes.size(), 0);

        for (const QString& table : kSchemaOrder) {
            const QList<ColumnFacts> actual = columnsOf(db, table);
            QStringList order;
            for (const auto& c : actual)
                order << c.name;
            QCOMPARE(order, physicalOrder(table, start));
            // The order has been checked above. Both lists are now sorted by name so that a column
            // in a different place is not reported a second time as a wrong one.
            QList<ColumnFacts> sorted = actual;
            QList<ColumnFacts> expected = currentTables().value(table);
            auto byName = [](const ColumnFacts& a, const ColumnFacts& b) { return a.name < b.name; };
            std::sort(sorted.begin(), sorted.end(), byName);
            std::sort(expected.begin(), expected.end(), byName);
            QVERIFY2(sorted == expected,
                     qPrintable(table + ": " + describe(sorted) + "\nexpected " + describe(expected)));

            const QString sql = runTask(db.customSelect("SELECT sql FROM sqlite_master WHERE name = ?", {table}))
                                    .first()
                                    .read<QString>("sql");
            // table_info does not report AUTOINCREMENT, so it is looked up in the stored CREATE
            // statement, along with the constraints that must be absent.
            QCOMPARE(sql.contains("AUTOINCREMENT"), kAutoKeyTables.contains(table));
            QVERIFY(!sql.contains("CHECK") && !sql.contains("REFERENCES"));
        }
        // bookmarks: surah with ayah unique together, nothing else unique beyond the keys.
        const auto indexes = runTask(db.customSelect("SELECT name, \"unique\", origin FROM pragma_index_list(?)",
                                                     {QStringLiteral("bookmarks")}));
        // The integer primary key is the rowid itself and needs no index, so the unique pair
        // accounts for the only one.
        QCOMPARE(indexes.size(), 1);
        // Origin "u" marks an index made by a UNIQUE constraint; a primary key would show "pk" and
        // a CREATE INDEX "c".
        QCOMPARE(indexes.first().read<QString>("origin"), QStringLiteral("u"));
        QStringList uniqueColumns;
        for (const SqlRow& r : runTask(db.customSelect("SELECT name FROM pragma_index_info(?) ORDER BY seqno",
                                                       {indexes.first().read<QString>("name")})))
            uniqueColumns << r.read<QString>("name");
        QCOMPARE(uniqueColumns, (QStringList{"surah", "ayah"}));
    }

    // Old rows read back through the typed tables with their values, and the
    // columns added after them read as their defaults.
    void verifyFixtureRows(AppDatabase& db, const QStringList& present)
    {
        auto count = [&](const TableObject& t) {
            return runTask(db.customSelect("SELECT count(*) AS n FROM " + quoteIdentifier(t.actualTableName())))
                .first()
                .read<qint64>("n");
        };
        // Tables created by the upgrade must come out empty: a file from version 1 has rows in
        // bookmarks alone.
        for (const TableObject* t : db.allTables()) {
            if (!present.contains(t->actualTableName()))
                QCOMPARE(count(*t), 0);
        }
        if (present.contains("bookmarks")) {
            const auto rows = runTask(db.select(db.bookmarks()).orderBy({db.bookmarks().id.asc()}).get());
            QCOMPARE(rows, (QList<BookmarkRow>{{1, 2, 255, at(1000)}, {2, 3, 4, at(2000)}}));
            // Besides the rows, the automatic key must have survived: after ids 1 and 2 the next
            // insert gets 3.
            QCOMPARE(runTask(db.insert(db.bookmarks(), BookmarksCompanion::insert(9, 9, at(1)))), 3);
        }
        if (present.contains("reading_progress"))
            QCOMPARE(runTask(db.select(db.readingProgress()).getSingle()), (ReadingProgressRow{1, 2, 5, at(3000)}));
        if (present.contains("installed_packs"))
            QCOMPARE(runTask(db.select(db.installedPacks()).getSingle()),
                     (InstalledPackRow{"en.x", "en", "ltr", "T", "D", "1", at(4000)}));
        if (present.contains("translation_ayat"))
            QCOMPARE(runTask(db.select(db.translationAyat()).getSingle()),
                     (TranslationAyahRow{"en.x", 1, "In the name", "fn"}));
        if (present.contains("zikrs")) {
            // The fixture wrote only the name, the days, the count, the reminder and the creation
            // time. The values "daily", 1, "", no occurrences and "" are the defaults of columns
            // it does not mention, and the NULL end_day reads as nullopt.
            QCOMPARE(runTask(db.select(db.zikrs()).getSingle()),
                     (ZikrRow{1, "Morning", QStringLiteral("2024-01-01"), std::nullopt, 3, "420", "daily", 1, "",
                              std::nullopt, "", at(5000)}));
            // The names left out of the companion take their defaults, and the new row gets the id
            // after the fixture's 1.
            QCOMPARE(runTask(db.insert(db.zikrs(), ZikrsCompanion{.name = "new", .createdAt = at(1)})), 2);
        }
        if (present.contains("zikr_items"))
            QCOMPARE(runTask(db.select(db.zikrItems()).getSingle()),
                     (ZikrItemRow{1, 1, 0, "quran", 1, 1, 7, std::nullopt, 3}));
        if (present.contains("zikr_completions"))
            QCOMPARE(runTask(db.select(db.zikrCompletions()).getSingle()), (ZikrCompletionRow{1, 1, at(6000)}));
        if (present.contains("user_duas")) {
            // The empty title and the "[]" for images are defaults: the fixture row sets neither,
            // whichever version it was written for.
            QCOMPARE(runTask(db.select(db.userDuas()).getSingle()),
                     (UserDuaRow{1, "", QStringLiteral("ربنا"), "Our Lord", "n", "[]", at(7000)}));
            QCOMPARE(runTask(db.insert(db.userDuas(),
                                       UserDuasCompanion{.arabic = "x", .images = "[\"a.png\"]", .createdAt = at(1)})),
                     2);
        }
        if (present.contains("favorite_duas"))
            QCOMPARE(runTask(db.select(db.favoriteDuas()).getSingle()), (FavoriteDuaRow{"q:2:201", at(8000)}));
        if (present.contains("quran_activity"))
            QCOMPARE(runTask(db.select(db.quranActivity()).getSingle()),
                     (QuranActivityRow{"2024-01-02", 2, 0, 60000, at(9000)}));
    }

    // Owns the directory that m_path lies in, so it has to outlive each database a test opens.
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_path;
};

QTEST_GUILESS_MAIN(SchemaUpgradeTest)
#include "test_schema_upgrade.moc"
