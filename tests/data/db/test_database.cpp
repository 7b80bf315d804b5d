/*
 * Runs the database layer against real SQLite files in a temporary folder and checks what comes
 * back, from generated statement text to transactions, watched queries and failures. Before each
 * test a new file path and a new Database are set up, and the settle callback creates the two
 * tables declared by the macros below. Database calls return QCoro tasks: await drives one to its
 * result, while failureOf hands back the exception of a failed one, which as() then reads by type.
 * The standard folders have to be set before the first Database is built, because optionsFor reads
 * the temporary folder from them.
 */
#include "core/platform/standard_folders.h"
#include "core/state/errors.h"
#include "data/db/database.h"
#include "data/db/table_json.h"
#include "support/event_loop.h"
#include "support/run_task.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>

#include <QTest>
#include <qcorosignal.h>

#include <sqlite3.h>

using velu::test::runTask;

using namespace velu;

namespace {

// A table with every column kind, a nullable column, defaults and a boolean.
#define NOTES_COLUMNS(X)                                   \
    X(id, "id", Integer, NotNull, autoIncrement())         \
    X(title, "title", Text, NotNull, plain())              \
    X(body, "body", Text, Nullable, plain())               \
    X(pinned, "pinned", Boolean, NotNull, defaultsTo("0")) \
    X(hits, "hits", Integer, NotNull, defaultsTo("1 + 1")) \
    X(savedAt, "saved_at", DateTime, NotNull, plain())

// One column list feeds the row, the value set and the table, so a column added to it appears in
// all three. The tests that spell out the statement, the text forms or the column counts need the
// same change.
VELU_ROW(NoteRow, NOTES_COLUMNS)
struct NotesCompanion {
    // NoRowid, because an INTEGER PRIMARY KEY column already is SQLite's rowid and a separate
    // field for it would be a second name for id.
    VELU_COMPANION_FIELDS(NotesCompanion, NOTES_COLUMNS, NoRowid)
};
// The unique title is how the tests provoke a failing statement: a second insert of the same title
// breaks the constraint.
VELU_TABLE(Notes, "notes", NoteRow, NotesCompanion, NOTES_COLUMNS, .uniqueKeys = {{"title"}})

#define TALLIES_COLUMNS(X)                     \
    X(day, "day", Text, NotNull, plain())      \
    X(kind, "kind", Integer, NotNull, plain()) \
    X(total, "total", Integer, NotNull, plain())
VELU_ROW(TallyRow, TALLIES_COLUMNS)
struct TalliesCompanion {
    // With a key over two columns SQLite keeps a rowid of its own, so this value set ends with an
    // extra rowid field.
    VELU_COMPANION_FIELDS(TalliesCompanion, TALLIES_COLUMNS, WithRowid)
};
// Two rows clash only when both day and kind match; kind 0 and kind 1 on the same day are separate
// rows.
VELU_TABLE(Tallies, "tallies", TallyRow, TalliesCompanion, TALLIES_COLUMNS, .primaryKey = {"day", "kind"})

template <class T>
T await(QCoro::Task<T> task)
{
    // A task can be moved but not copied, so a caller that keeps one in a variable must pass it
    // with std::move and not use it again.
    return test::runTask(std::move(task));
}

using test::failureOf;

// Reads a stored exception as type E. The optional is empty when the exception is of another type,
// so QVERIFY(as<E>(...)) is a check of the type; what, if given, receives the message text.
template <class E>
std::optional<E> as(const std::exception_ptr& e, QString* what = nullptr)
{
    return test::errorAs<E>(e, what);
}

// Options for a database at the given path. A settle callback replaces the default one entirely,
// so a caller that passes its own gets no tables unless it creates them.
Database::Options optionsFor(const QString& path, std::function<void(SqliteConnection&)> settle = {})
{
    Database::Options o;
    o.name = QStringLiteral("test-db");
    // The path lives in the closure, not in the coroutine frame. That is enough here because the
    // body has no co_await and has read the path before the call returns.
    o.resolvePath = [path]() -> QCoro::Task<QString> { co_return path; };
    o.temporaryFolder = standardFolders().temporary;
    o.connection.settleSchema = settle ? std::move(settle) : [](SqliteConnection& c) {
        // Both statements say IF NOT EXISTS, so opening the same file a second time, as the
        // closing tests do, keeps the rows already in it.
        c.execute(Notes::info().createStatement());
        c.execute(Tallies::info().createStatement());
    };
    return o;
}

// The smallest value set an insert accepts: title and savedAt are the columns that are NOT NULL
// with neither a default nor an assigned value. Titles must differ within a test unless a clash is
// wanted.
NotesCompanion note(const QString& title, const QDateTime& at)
{
    NotesCompanion c;
    c.title = title;
    c.savedAt = at;
    return c;
}

}  // namespace

class DatabaseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once, ahead of the first init, so the databases of all tests take their temporary
    // folder from below m_root.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        setStandardFolders(StandardFolders::under(m_root.path()));
    }

    // Runs before each test and before each data row. The counter gives every run its own folder,
    // db1, db2 and so on, so no rows carry over. Nothing here creates that folder; it has to be
    // made before SQLite can open the file.
    void init()
    {
        m_path = m_root.filePath(QStringLiteral("db%1/test.sqlite").arg(++m_counter));
        m_db = std::make_unique<Database>(optionsFor(m_path));
        // Table objects carry the pointer of their Database, so they are rebuilt whenever m_db is
        // replaced.
        m_notes = Notes(m_db.get());
        m_tallies = Tallies(m_db.get());
    }

    // Destroys the Database while its folder still exists. The table objects keep the old pointer
    // until the next init, so nothing may use them in between.
    void cleanup() { m_db.reset(); }

    // The table statement follows the declaration: types, NULL/NOT NULL,
    // defaults (parenthesised unless plain literals), the key and unique sets.
    void tableStatementIsBuiltFromTheDeclaration()
    {
        // The full text is compared, so column order, quoting and spacing count. SQLite accepts an
        // expression such as 1 + 1 as a default only in parentheses. It has no boolean type, so
        // pinned is an INTEGER with a CHECK that limits it to 0 and 1.
        QCOMPARE(
            Notes::info().createStatement(),
            QStringLiteral("CREATE TABLE IF NOT EXISTS \"notes\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
                           "\"title\" TEXT NOT NULL, \"body\" TEXT NULL, \"pinned\" INTEGER NOT NULL DEFAULT 0 "
                           "CHECK (\"pinned\" IN (0, 1)), \"hits\" INTEGER NOT NULL DEFAULT (1 + 1), "
                           "\"saved_at\" INTEGER NOT NULL, UNIQUE (\"title\"));"));
        // A key over several columns cannot stand next to one column, so it becomes a clause of
        // its own at the end.
        QCOMPARE(
            Tallies::info().createStatement(),
            QStringLiteral("CREATE TABLE IF NOT EXISTS \"tallies\" (\"day\" TEXT NOT NULL, \"kind\" INTEGER NOT NULL, "
                           "\"total\" INTEGER NOT NULL, PRIMARY KEY (\"day\", \"kind\"));"));
        // Notes names no primary key in its declaration; the single key column follows from
        // autoIncrement on id.
        QCOMPARE(m_notes.primaryKey().size(), 1);
        QCOMPARE(m_notes.primaryKey().first()->name(), QStringLiteral("id"));
        QCOMPARE(m_notes.uniqueKeys().size(), 1);
        QVERIFY(!Notes::info().hasImplicitRowid);
        QVERIFY(Tallies::info().hasImplicitRowid);
        QCOMPARE(m_notes.columns().size(), 6);
        QCOMPARE(m_notes.createAlias("n").aliasedName(), QStringLiteral("n"));
        QCOMPARE(m_notes.createAlias("n").actualTableName(), QStringLiteral("notes"));
        // Equality covers the table, its alias and its database: changing the alias or the
        // database pointer alone makes two table objects differ.
        QVERIFY(m_notes == Notes(m_db.get()));
        QVERIFY(!(m_notes == m_notes.createAlias("n")));
        QVERIFY(!(m_notes == Notes(nullptr)));
        QCOMPARE(qHash(m_notes), qHash(Notes(m_db.get())));
    }

    void rowsAndValueSetsHaveTextFormsEqualityAndJson()
    {
        // The text form shows local time, so the expected string is formatted from the same value
        // and the test holds in whatever time zone it runs.
        const QDateTime at = QDateTime::fromSecsSinceEpoch(1700000000, Qt::LocalTime);
        const NoteRow row{1, "a", std::nullopt, true, 2, at};
        QCOMPARE(row.toString(),
                 QStringLiteral("NoteRow(id: 1, title: a, body: null, pinned: true, hits: 2, savedAt: %1)")
                     .arg(at.toString("yyyy-MM-dd HH:mm:ss.zzz")));
        NoteRow other = row;
        QVERIFY(row == other);
        QCOMPARE(qHash(row), qHash(other));
        other.body = QStringLiteral("x");
        QVERIFY(!(row == other));
        // JSON carries milliseconds, while the table stores whole seconds: 1700000000 s becomes
        // 1700000000000. The key is the field name savedAt, not the column name saved_at.
        QCOMPARE(row.toJson().at("savedAt").get<qint64>(), 1700000000000LL);
        QVERIFY(row.toJson().at("body").is_null());
        QCOMPARE(row.toColumns().size(), 6);
        // With true the null body is left out, so five of the six columns remain.
        QCOMPARE(row.toColumns(true).size(), 5);

        NotesCompanion c;
        c.title = QStringLiteral("t");
        // Assigning nullopt makes the field present with a null value, which is not the same as
        // leaving it absent. That is why toColumns below yields two entries, title and body.
        c.body = std::nullopt;
        QCOMPARE(c.toString(), QStringLiteral("NotesCompanion(id: absent, title: present(t), body: present(null), "
                                              "pinned: absent, hits: absent, savedAt: absent)"));
        QCOMPARE(c.toColumns().size(), 2);
        // The callback edits a copy; c itself keeps hits absent.
        const auto changed = c.copyWith([](auto& n) { n.hits = 7; });
        QCOMPARE(changed.hits.value(), 7);
        QVERIFY(!c.hits.isPresent());
        TalliesCompanion t;
        QVERIFY(t.toString().endsWith(QStringLiteral("rowid: absent)")));
    }

    // Whole seconds are stored (milliseconds dropped toward zero) and read back
    // as local date-times of the same second.
    void dateTimeRoundTripDropsMilliseconds_data()
    {
        QTest::addColumn<QDateTime>("written");
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<QDateTime>("read");
        const QDateTime utc(QDate(2024, 3, 10), QTime(10, 15, 30, 999), Qt::UTC);
        QTest::newRow("utc 10:15:30.999") << utc << utc.toSecsSinceEpoch()
                                          << QDateTime(QDate(2024, 3, 10), QTime(10, 15, 30, 0), Qt::UTC).toLocalTime();
        // 15:15:30 at five hours ahead of UTC is 10:15:30 UTC, so this row must store the same
        // number as the one before it.
        const QDateTime offset(QDate(2024, 3, 10), QTime(15, 15, 30, 999), QTimeZone(5 * 3600));
        QTest::newRow("same instant, other zone")
            << offset << utc.toSecsSinceEpoch()
            << QDateTime(QDate(2024, 3, 10), QTime(10, 15, 30, 0), Qt::UTC).toLocalTime();
        // Tells truncation from rounding down: -1500 ms is -1.5 s, which gives -1 toward zero but
        // would give -2 if floored.
        QTest::newRow("before the epoch") << QDateTime::fromMSecsSinceEpoch(-1500, Qt::UTC) << qint64(-1)
                                          << QDateTime::fromSecsSinceEpoch(-1, Qt::LocalTime);
    }
    void dateTimeRoundTripDropsMilliseconds()
    {
        QFETCH(QDateTime, written);
        QFETCH(qint64, stored);
        QFETCH(QDateTime, read);
        await(m_db->insert(m_notes, note("n", written)));
        // Reads the column through raw SQL, past the date conversion, to check the integer that is
        // really in the file.
        const auto raw = await(m_db->customSelect(QStringLiteral("SELECT saved_at FROM notes")));
        QCOMPARE(std::get<qint64>(raw.first().at(0)), stored);
        const NoteRow row = await(m_db->select(m_notes).getSingle());
        QCOMPARE(row.savedAt, read);
        // QDateTime compares instants, so the check above would also pass for a UTC value; the
        // time spec needs its own check.
        QCOMPARE(row.savedAt.timeSpec(), Qt::LocalTime);
        QCOMPARE(row.savedAt.time().msec(), 0);
    }

    void defaultsFillAbsentColumnsAndBooleansReadAnyNonZeroAsTrue()
    {
        // The file is new, so the first assigned id is 1. Only title and savedAt are written; hits
        // reads back as 2 because SQLite evaluates the default 1 + 1.
        const qint64 id = await(m_db->insert(m_notes, note("a", QDateTime::currentDateTimeUtc())));
        QCOMPARE(id, 1);
        NoteRow row = await(m_db->select(m_notes).getSingle());
        QCOMPARE(row.pinned, false);
        QCOMPARE(row.hits, 2);
        QVERIFY(!row.body);
        // A file written elsewhere may hold 2 in a boolean (bypassing the CHECK).
        await(m_db->customStatement(QStringLiteral("PRAGMA ignore_check_constraints = ON")));
        // The last argument lists the tables to report as changed; here it is left empty.
        await(m_db->customWrite(QStringLiteral("UPDATE notes SET pinned = ?"), {qint64(2)}, {}));
        row = await(m_db->select(m_notes).getSingle());
        QCOMPARE(row.pinned, true);
    }

    // A refused value set names every refused field and issues nothing.
    void integrityCheckRefusesBeforeAnyStatement()
    {
        // Lacks title and savedAt, the two required columns. The message must name both, not just
        // the first one found.
        NotesCompanion c;
        c.body = QStringLiteral("only a body");
        QString what;
        QVERIFY(as<InvalidDataError>(failureOf(m_db->insert(m_notes, c)), &what));
        QVERIFY2(what.contains(QStringLiteral("NotesCompanion(id: absent")), qPrintable(what));
        QVERIFY2(what.contains(QStringLiteral("title: required but not present")), qPrintable(what));
        QVERIFY2(what.contains(QStringLiteral("savedAt: required but not present")), qPrintable(what));
        // The message prints the whole value set, so pinned does occur in it as absent. What
        // matters is that it is not listed as required, since it has a default.
        QVERIFY(!what.contains(QStringLiteral("pinned:")) || !what.contains(QStringLiteral("pinned: required")));
        QCOMPARE(await(m_db->select(m_notes).get()).size(), 0);
        // The same value set as an update is fine: nothing is required there.
        await(m_db->insert(m_notes, note("a", QDateTime::currentDateTimeUtc())));
        // The refused insert never reached SQLite and used up no id, so the row just inserted has
        // id 1. The result of write is the number of rows changed.
        QCOMPARE(await(m_db->update(m_notes).where(m_notes.id.equals(1)).write(c)), 1);
        QCOMPARE(await(m_db->select(m_notes).getSingle()).body.value_or(""), QStringLiteral("only a body"));
        // A composite text key is required; nothing is assigned for it.
        TalliesCompanion t;
        t.kind = 1;
        t.total = 1;
        QVERIFY(as<InvalidDataError>(failureOf(m_db->insert(m_tallies, t)), &what));
        QVERIFY(what.contains(QStringLiteral("day: required but not present")));
    }

    // SQLite's extended code and message reach the caller.
    void sqliteErrorsCarryExtendedCodes()
    {
        await(m_db->insert(m_notes, note("same", QDateTime::currentDateTimeUtc())));
        const auto e = failureOf(m_db->insert(m_notes, note("same", QDateTime::currentDateTimeUtc())));
        QString what;
        const auto err = as<DatabaseError>(e, &what);
        QVERIFY(err);
        // The extended code holds the primary code in its low byte: SQLITE_CONSTRAINT_UNIQUE is
        // 2067, that is 8 * 256 + 19, and 19 is SQLITE_CONSTRAINT. The message is expected to show
        // the extended number.
        QCOMPARE(err->extendedCode(), SQLITE_CONSTRAINT_UNIQUE);
        QCOMPARE(err->resultCode(), SQLITE_CONSTRAINT);
        QVERIFY2(err->message().contains(QStringLiteral("UNIQUE constraint failed: notes.title")), qPrintable(what));
        QVERIFY(what.contains(QStringLiteral("2067")));
        // The insert-or-ignore form changes nothing.
        await(m_db->insert(m_notes, note("same", QDateTime::currentDateTimeUtc()), InsertMode::InsertOrIgnore));
        QCOMPARE(await(m_db->select(m_notes).get()).size(), 1);
        const auto syntax = as<DatabaseError>(failureOf(m_db->customSelect(QStringLiteral("SELEC 1"))));
        QVERIFY(syntax);
        QCOMPARE(syntax->resultCode(), SQLITE_ERROR);
    }

    void selectFiltersOrdersAndLimits()
    {
        // Rows n0 to n4 get the ids 1 to 5 and the times 1000 to 1004 s; the expectations below
        // follow from that.
        const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
        for (int i = 0; i < 5; ++i)
            await(m_db->insert(m_notes, note(QStringLiteral("n%1").arg(i), t0.addSecs(i))));
        // The filter keeps n1 to n4, the descending order makes that n4, n3, n2, n1, and limit(2,
        // 1) skips one row and takes two: n3 and n2.
        auto rows = await(m_db->select(m_notes)
                              .where(m_notes.savedAt.greaterOrEqual(t0.addSecs(1)))
                              .orderBy({m_notes.savedAt.desc()})
                              .limit(2, 1)
                              .get());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).title, QStringLiteral("n3"));
        QCOMPARE(rows.at(1).title, QStringLiteral("n2"));
        rows = await(m_db->select(m_notes).where(m_notes.id.isIn({1, 5})).orderBy({m_notes.id.asc()}).get());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1).id, 5);
        // isBetween includes both ends, so ids 2 to 4 match n1, n2 and n3; excluding n3 leaves two
        // rows.
        rows = await(m_db->select(m_notes).where(m_notes.id.isBetween(2, 4) && !m_notes.title.equals("n3")).get());
        QCOMPARE(rows.size(), 2);
        // getSingleOrNull gives an empty result for no row, but more than one row is a StateError,
        // as the next check shows with five.
        QVERIFY(!await(m_db->select(m_notes).where(m_notes.id.equals(99)).getSingleOrNull()));
        QVERIFY(as<StateError>(failureOf(m_db->select(m_notes).getSingleOrNull())));
        // The query reads the table under the name n, so the condition has to use the alias's own
        // columns, not those of m_notes.
        const auto aliased = m_notes.createAlias("n");
        QCOMPARE(await(m_db->select(aliased).where(aliased.title.like("n%")).get()).size(), 5);
        // Both deletes return the number of rows removed: ids 4 and 5 first, then the three that
        // are left.
        QCOMPARE(await(m_db->deleteFrom(m_notes).where(m_notes.id.greaterThan(3)).go()), 2);
        QCOMPARE(await(m_db->deleteAll(m_notes)), 3);
    }

    // Outside values are bound, never spliced: a quote in a value is just text.
    void rawSqlBindsValues()
    {
        const QString hostile = QStringLiteral("x'); DROP TABLE notes; --");
        // With raw SQL the caller states which table changed and how.
        await(m_db->customWrite(QStringLiteral("INSERT INTO notes (title, saved_at) VALUES (?, ?)"),
                                {hostile, qint64(5)}, {{"notes", UpdateKind::Insert}}));
        // The same text goes through the typed insert as well, with a 2 appended so that the
        // unique title does not clash. A count of two at the end shows that the table survived
        // both writes.
        await(m_db->insert(m_notes, note(hostile + "2", QDateTime::currentDateTimeUtc())));
        const auto rows = await(m_db->select(m_notes).where(m_notes.title.equals(hostile)).get());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(
            await(m_db->customSelect(QStringLiteral("SELECT count(*) FROM notes"))).first().read<qint64>("count(*)"),
            2);
    }

    // The conflict update sees the proposed values under the "excluded" alias.
    void insertWithConflictUpdateOfChosenColumns()
    {
        // Adds an amount to the total for one day and kind, or creates the row if there is none
        // yet.
        auto add = [&](const QString& day, qint64 kind, qint64 amount) {
            TalliesCompanion c;
            c.day = day;
            c.kind = kind;
            c.total = amount;
            // old is the row already stored and excluded the one that was refused. The second call
            // for kind 0 therefore writes 10 + 5 = 15, while kind 1 meets no conflict and keeps
            // its 7.
            return await(m_db->insertWithConflictUpdate(m_tallies, c, [](const Tallies& old, const Tallies& excluded) {
                return ColumnAssignments{{{"total", old.total + excluded.total}}};
            }));
        };
        add("2024-01-01", 0, 10);
        add("2024-01-01", 0, 5);
        add("2024-01-01", 1, 7);
        const auto rows = await(m_db->select(m_tallies).orderBy({m_tallies.kind.asc()}).get());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).total, 15);
        QCOMPARE(rows.at(1).total, 7);

        TalliesCompanion replace;
        replace.day = QStringLiteral("2024-01-01");
        replace.kind = 1;
        replace.total = 1;
        // This form overwrites with the given values instead of combining them: the total goes
        // from 7 to 1, not to 8.
        await(m_db->insertOnConflictUpdate(m_tallies, replace));
        QCOMPARE(await(m_db->select(m_tallies).where(m_tallies.kind.equals(1)).getSingle()).total, 1);
    }

    // A batch runs all or nothing.
    void batchIsAtomic()
    {
        await(m_db->batch([&](Batch& b) {
            b.insertAll(m_notes,
                        {note("a", QDateTime::currentDateTimeUtc()), note("b", QDateTime::currentDateTimeUtc())});
        }));
        const auto e = failureOf(m_db->batch([&](Batch& b) {
            // This insert is valid on its own. It has to vanish again when the next one breaks the
            // unique title, which is why the count stays at two.
            b.insert(m_notes, note("c", QDateTime::currentDateTimeUtc()));
            b.insert(m_notes, note("a", QDateTime::currentDateTimeUtc()));  // unique title
        }));
        QVERIFY(as<DatabaseError>(e));
        QCOMPARE(await(m_db->select(m_notes).get()).size(), 2);
        // A refused value set fails the batch before anything runs.
        QVERIFY(as<InvalidDataError>(failureOf(m_db->batch([&](Batch& b) {
            // A valid entry ahead of the empty value set, so the count below would show it if the
            // batch had started to run.
            b.insert(m_notes, note("d", QDateTime::currentDateTimeUtc()));
            b.insert(m_notes, NotesCompanion{});
        }))));
        QCOMPARE(await(m_db->select(m_notes).get()).size(), 2);
    }

    void transactionCommitsOrRollsBack()
    {
        // The body must go through tx. A statement on m_db waits until the transaction ends, so
        // awaiting one in here would leave each waiting for the other.
        const qint64 n = await(m_db->transaction([&](Transaction& tx) -> QCoro::Task<qint64> {
            co_await tx.insert(m_notes, note("a", QDateTime::currentDateTimeUtc()));
            co_await tx.batch([&](Batch& b) { b.insert(m_notes, note("b", QDateTime::currentDateTimeUtc())); });
            // Reads inside the transaction see its own uncommitted rows, here both a and b. The
            // value returned becomes the result of the transaction.
            co_return (co_await tx.select(m_notes).get()).size();
        }));
        QCOMPARE(n, 2);
        // An exception that leaves the body undoes the delete and reaches the caller with its own
        // type.
        const auto e = failureOf(m_db->transaction([&](Transaction& tx) -> QCoro::Task<void> {
            co_await tx.deleteAll(m_notes);
            throw std::runtime_error("changed my mind");
        }));
        QVERIFY(as<std::runtime_error>(e));
        QCOMPARE(await(m_db->select(m_notes).get()).size(), 2);
        // A statement error inside rolls back too.
        QVERIFY(as<DatabaseError>(failureOf(m_db->transaction([&](Transaction& tx) -> QCoro::Task<void> {
            // Succeeds at first, then is undone when the duplicate title in the next statement
            // fails.
            co_await tx.insert(m_notes, note("c", QDateTime::currentDateTimeUtc()));
            co_await tx.insert(m_notes, note("a", QDateTime::currentDateTimeUtc()));
        }))));
        QCOMPARE(await(m_db->select(m_notes).get()).size(), 2);
    }

    // Statements issued while a transaction holds the connection wait for it.
    void statementsWaitForARunningTransaction()
    {
        QStringList order;
        // Started first, so it holds the connection before the select below is issued. Both
        // coroutines write to order by reference, so both have to finish before the test returns.
        QCoro::Task<void> tx = m_db->transaction([&](Transaction& t) -> QCoro::Task<void> {
            co_await t.insert(m_notes, note("in-1", QDateTime::currentDateTimeUtc()));
            order << "tx-1";
            co_await t.insert(m_notes, note("in-2", QDateTime::currentDateTimeUtc()));
            order << "tx-2";
        });
        // Parameters, not captures: the closure is gone before the coroutine resumes.
        auto outside = [](Database& db, const Notes& notes, QStringList& seen) -> QCoro::Task<void> {
            const auto rows = co_await db.select(notes).get();
            seen << QStringLiteral("outside saw %1").arg(rows.size());
        }(*m_db, m_notes, order);
        await(std::move(tx));
        await(std::move(outside));
        // Seeing two rows proves that the select ran after the commit; had it slipped in between
        // the inserts, it would have found fewer.
        QCOMPARE(order, (QStringList{"tx-1", "tx-2", "outside saw 2"}));
    }

    // Statements run one at a time in the order they were issued.
    void statementsRunInArrivalOrder()
    {
        // The inserts are issued without awaiting them, so they pile up behind one another.
        std::vector<QCoro::Task<qint64>> writes;
        for (int i = 0; i < 100; ++i) {
            NotesCompanion c = note(QStringLiteral("n%1").arg(i), QDateTime::currentDateTimeUtc());
            writes.push_back(m_db->insert(m_notes, c));
        }
        // Issued last, so it must find all 100 rows. The ids are assigned as the inserts run, so
        // sorting by id shows the order of execution.
        const auto rows = await(m_db->select(m_notes).orderBy({m_notes.id.asc()}).get());
        QCOMPARE(rows.size(), 100);
        for (int i = 0; i < 100; ++i)
            QCOMPARE(rows.at(i).title, QStringLiteral("n%1").arg(i));
        // The tasks are collected at the end so that none is left unfinished when the test
        // returns.
        for (auto& w : writes)
            await(std::move(w));
    }

    // A watched query runs again after a write, a batch and a committed
    // transaction on its table, not after a rollback or a write elsewhere.
    void watchedQueriesRunAgainAfterWrites()
    {
        QList<int> sizes;
        QueryWatch watch = m_db->select(m_notes).orderBy({m_notes.id.asc()}).watch([&](const QList<NoteRow>& rows) {
            sizes << int(rows.size());
        });
        // The watch delivers once on its own at the start. Waiting for that before the first write
        // keeps the two results apart.
        QTRY_COMPARE(sizes, (QList<int>{0}));

        await(m_db->insert(m_notes, note("a", QDateTime::currentDateTimeUtc())));
        QTRY_COMPARE(sizes, (QList<int>{0, 1}));

        // Two inserts in one batch bring a single new result, from 1 to 3, with no 2 in between.
        await(m_db->batch([&](Batch& b) {
            b.insert(m_notes, note("b", QDateTime::currentDateTimeUtc()));
            b.insert(m_notes, note("c", QDateTime::currentDateTimeUtc()));
        }));
        QTRY_COMPARE(sizes, (QList<int>{0, 1, 3}));

        // One row is added and one removed, so the count stays at 3. The result is still delivered
        // again, once for the whole transaction.
        await(m_db->transaction([&](Transaction& tx) -> QCoro::Task<void> {
            co_await tx.insert(m_notes, note("d", QDateTime::currentDateTimeUtc()));
            co_await tx.deleteFrom(m_notes).where(m_notes.title.equals("a")).go();
        }));
        QTRY_COMPARE(sizes, (QList<int>{0, 1, 3, 3}));

        // Neither this rollback nor the tallies insert below may add an entry. The update after
        // them does, so a fifth entry and no sixth shows that both stayed silent.
        failureOf(m_db->transaction([&](Transaction& tx) -> QCoro::Task<void> {
            co_await tx.deleteAll(m_notes);
            throw std::runtime_error("undo");
        }));
        TalliesCompanion t;
        t.day = "d";
        t.kind = 0;
        t.total = 1;
        await(m_db->insert(m_tallies, t));
        // Fields not named in the initializer stay absent, so only hits is written.
        await(m_db->update(m_notes).where(m_notes.title.equals("b")).write(NotesCompanion{.hits = 9}));
        QTRY_COMPARE(sizes, (QList<int>{0, 1, 3, 3, 3}));

        watch.cancel();
        await(m_db->deleteAll(m_notes));
        // Lets a late delivery arrive before the count is checked; without it the check could pass
        // too early.
        QVERIFY(test::drainEventLoop());
        QCOMPARE(sizes.size(), 5);
    }

    // The write's own result and the watched query's new result arrive in the
    // same pass of the event loop once the worker has finished.
    void watchedQuerySeesCommittedWriteAtOnce()
    {
        QList<NoteRow> latest;
        int deliveries = 0;
        QueryWatch watch = m_db->select(m_notes).watch([&](const QList<NoteRow>& rows) {
            latest = rows;
            ++deliveries;
        });
        // The first delivery is the empty table. Waiting for it makes sure that the row seen later
        // comes from a second run of the query.
        QTRY_COMPARE(deliveries, 1);
        await(m_db->insert(m_notes, note("a", QDateTime::currentDateTimeUtc())));
        QTRY_COMPARE(latest.size(), 1);
        QCOMPARE(latest.first().title, QStringLiteral("a"));
    }

    void watchErrorsReachTheErrorCallback()
    {
        // Declared ahead of the watch, so they outlive it; the callbacks write to them by
        // reference.
        std::exception_ptr error;
        QList<SqlRow> rows;
        // A raw query names the tables it reads by hand. The failure arrives in the second
        // callback, not as an exception from this call.
        QueryWatch watch = m_db->watchCustom(
            QStringLiteral("SELECT * FROM missing_table"), {}, {"missing_table"},
            [&](const QList<SqlRow>& r) { rows = r; }, [&](std::exception_ptr e) { error = e; });
        QTRY_VERIFY(error);
        QVERIFY(as<DatabaseError>(error));
    }

    void tablesUpdatedSignalNamesChangedTables()
    {
        // The spy has to be connected before the insert, or the signal would be missed.
        QSignalSpy spy(m_db.get(), &Database::tablesUpdated);
        await(m_db->insert(m_notes, note("a", QDateTime::currentDateTimeUtc())));
        QTRY_COMPARE(spy.count(), 1);
        // The signal's one argument arrives as a QVariant holding the list of changes, here a
        // single insert into notes.
        const auto updates = spy.first().first().value<QList<TableUpdate>>();
        QCOMPARE(updates, (QList<TableUpdate>{{"notes", UpdateKind::Insert}}));
    }

    // A file that cannot be opened fails the statement; the next one tries again.
    void openFailureIsRetried()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("blocked/file.sqlite");
        QDir().mkpath(path);  // a folder where the file should be
        // The constructor does not report the blocked path; the error shows in the task of the
        // first statement.
        Database db(optionsFor(path));
        const Notes notes(&db);
        const auto err = as<DatabaseError>(failureOf(db.select(notes).get()));
        QVERIFY(err);
        QCOMPARE(err->resultCode(), SQLITE_CANTOPEN);
        // With the folder gone the same Database object can open its file, so no new one is needed
        // after such a failure.
        QVERIFY(QDir(path).removeRecursively());
        QCOMPARE(await(db.select(notes).get()).size(), 0);
    }

    // A schema that cannot be settled keeps failing with the same error.
    void schemaFailureIsKept()
    {
        // Counts the runs of the settle callback. Unlike a failed open, a failed schema is not
        // tried again: the second statement gets the stored error and the count stays at 1.
        int attempts = 0;
        Database db(optionsFor(m_root.filePath("broken.sqlite"), [&](SqliteConnection&) {
            ++attempts;
            throw StateError("schema refused");
        }));
        const Notes notes(&db);
        QString first, second;
        QVERIFY(as<StateError>(failureOf(db.select(notes).get()), &first));
        QVERIFY(as<StateError>(failureOf(db.customSelect("SELECT 1")), &second));
        QCOMPARE(first, QStringLiteral("schema refused"));
        QCOMPARE(second, first);
        QCOMPARE(attempts, 1);
    }

    void setUpFailureFailsEveryStatement()
    {
        Database::Options o = optionsFor(m_root.filePath("never.sqlite"));
        o.resolvePath = []() -> QCoro::Task<QString> {
            throw StateError("no documents folder");
            // Not reached, but its presence makes the lambda a coroutine, so the exception is
            // stored in the returned task instead of leaving the call directly.
            co_return QString();
        };
        Database db(o);
        QString what;
        QVERIFY(as<StateError>(failureOf(db.customSelect("SELECT 1")), &what));
        QCOMPARE(what, QStringLiteral("no documents folder"));
        QVERIFY(!QFile::exists(m_root.filePath("never.sqlite")));
    }

    void closedDatabaseRefusesStatements()
    {
        await(m_db->insert(m_notes, note("a", QDateTime::currentDateTimeUtc())));
        // Issued but not awaited, so it may still be under way when close is called.
        auto pending = m_db->insert(m_notes, note("b", QDateTime::currentDateTimeUtc()));
        m_db->close();
        // What was issued before the close still ran.
        QCOMPARE(await(std::move(pending)), 2);
        QVERIFY(as<DatabaseClosedError>(failureOf(m_db->select(m_notes).get())));
        // A second Database on the same file shows that both rows reached the disk. Its table
        // object must be bound to it, not to the closed one.
        Database reopened(optionsFor(m_path));
        QCOMPARE(await(reopened.select(Notes(&reopened)).get()).size(), 2);
    }

    // Closing while a transaction's body is still running rolls it back; the
    // body's later statements and the transaction fail as closed.
    void closingRollsBackAnOpenTransaction()
    {
        // Two flags keep the body and the test in step: inserted tells the test that the first
        // write is done, and release lets the body go on once the database is closed.
        bool inserted = false;
        bool release = false;
        auto tx = m_db->transaction([&](Transaction& t) -> QCoro::Task<void> {
            co_await t.insert(m_notes, note("pending", QDateTime::currentDateTimeUtc()));
            inserted = true;
            QTimer timer;
            timer.setInterval(5);
            timer.start();
            // Each co_await returns control to the event loop, so the test can go on and close the
            // database while the body is still open.
            while (!release)
                co_await qCoro(&timer, &QTimer::timeout);
            co_await t.insert(m_notes, note("after close", QDateTime::currentDateTimeUtc()));
        });
        QTRY_VERIFY(inserted);
        m_db->close();
        release = true;
        QVERIFY(as<DatabaseClosedError>(failureOf(std::move(tx))));
        Database reopened(optionsFor(m_path));
        // No rows: the first insert was rolled back and the second was refused.
        QCOMPARE(await(reopened.select(Notes(&reopened)).get()).size(), 0);
    }

    // SQLite's temporary folder is handed over once per process.
    void temporaryFolderIsSetOnce()
    {
        QVERIFY(sqlite3_temp_directory);
        // The variable is a global of the SQLite library, shared by all databases in the process.
        // Its text is copied so that the later comparison does not depend on the pointer staying
        // the same.
        const QByteArray first(sqlite3_temp_directory);
        Database::Options o = optionsFor(m_root.filePath("other.sqlite"));
        o.temporaryFolder = m_root.filePath("elsewhere");
        Database other(o);
        // Running a statement makes sure that the second database has really been opened with its
        // different folder.
        await(other.customSelect("SELECT 1"));
        QCOMPARE(QByteArray(sqlite3_temp_directory), first);
        QVERIFY(first.endsWith("Temp"));
    }

    void scalarFunctionsAreRegisteredPerConnection()
    {
        Database::Options o = optionsFor(m_root.filePath("functions.sqlite"));
        // The function takes one argument and reads it as qint64; std::get throws for another
        // type, which is why 21 is bound as qint64 below. It returns 42.
        o.connection.functions = {ScalarFunction{
            "twice", 1, true, [](const QList<SqlValue>& a) -> SqlValue { return std::get<qint64>(a.at(0)) * 2; }}};
        Database db(o);
        const auto rows = await(db.customSelect("SELECT twice(?) AS v", {qint64(21)}));
        QCOMPARE(rows.first().read<qint64>("v"), 42);
    }

    // Inside joins a table's columns are read under its prefix.
    void mapReadsPrefixedColumnsOfAJoin()
    {
        await(m_db->insert(m_notes, note("a", QDateTime::fromSecsSinceEpoch(7, Qt::UTC))));
        // SQLite returns the quoted aliases unchanged as column names, and map looks them up as
        // prefix, dot and column name.
        const auto rows = await(m_db->customSelect(
            "SELECT n.id AS \"n.id\", n.title AS \"n.title\", n.body AS \"n.body\", n.pinned AS \"n.pinned\", "
            "n.hits AS \"n.hits\", n.saved_at AS \"n.saved_at\", 1 AS id FROM notes n"));
        const NoteRow row = m_notes.map(rows.first(), "n");
        QCOMPARE(row.title, QStringLiteral("a"));
        QCOMPARE(row.savedAt, QDateTime::fromSecsSinceEpoch(7, Qt::LocalTime));
        // A prefix that matches no column must fail rather than give an empty row. map throws
        // directly instead of returning a task, so the exception is caught by hand here.
        QVERIFY(as<UnreadableValueError>([&]() -> std::exception_ptr {
            try {
                m_notes.map(rows.first(), "other");
            } catch (...) {
                return std::current_exception();
            }
            return nullptr;
        }()));
    }

    void unreadableValuesFailTheRead()
    {
        // SQLite keeps text that is not a number as it is, even in an INTEGER column, so the
        // insert succeeds and the failure appears only on reading. The message names the column.
        await(m_db->customStatement(QStringLiteral("INSERT INTO notes (title, saved_at) VALUES ('a', 'not a time')")));
        QString what;
        QVERIFY(as<UnreadableValueError>(failureOf(m_db->select(m_notes).get()), &what));
        QVERIFY2(what.contains(QStringLiteral("saved_at")), qPrintable(what));
    }

private:
    // Declared before m_db and so destroyed after it; the folder is removed only when no database
    // can have a file open in it.
    QTemporaryDir m_root;
    int m_counter = 0;
    QString m_path;
    std::unique_ptr<Database> m_db;
    // Both table objects have no database until init assigns them.
    Notes m_notes;
    Tallies m_tallies;
};

// Provides the application object and event loop that tasks, timers and the QTRY checks need,
// without a GUI. The moc file is included below because the Q_OBJECT class is defined in a source
// file.
QTEST_GUILESS_MAIN(DatabaseTest)
#include "test_database.moc"
