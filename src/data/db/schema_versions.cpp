/*
 * Builds the frozen table shapes and groups them into one schema object per version from 2 to 10.
 * An upgrade step gets its schema through versionedSchema, looks up a shape by table name, and the
 * shape turns its columns into the SQL that creates or extends the table. Later shapes of a table
 * are partly derived from earlier ones, so editing an old shape can also change newer versions.
 */
#include "data/db/schema_versions.h"

#include "data/db/expression.h"

#include <stdexcept>

namespace velu {
namespace {

// The constraints go into the SQL as written, so nullable columns spell out "NULL".
ShapeColumn integer(const char* name, const char* constraints)
{
    return {name, "INTEGER", constraints};
}
ShapeColumn text(const char* name, const char* constraints)
{
    return {name, "TEXT", constraints};
}

// The zikrs columns of version 6: the first six of version 4, the repeat rule,
// then created_at.
QList<ShapeColumn> zikrsWithRepeatRule()
{
    // Takes id, name, start_day, end_day, times_per_day and reminder_minutes, and leaves out
    // created_at, which is added again at the end. This relies on the column order in Shape4.
    QList<ShapeColumn> columns = Shape4().columns().mid(0, 6);
    // The defaults give rows that existed before these columns a valid rule: daily, with interval
    // 1. With the six columns above this makes eleven.
    columns << text("repeat_kind", "NOT NULL DEFAULT 'daily'") << integer("repeat_interval", "NOT NULL DEFAULT 1")
            << text("weekdays", "NOT NULL DEFAULT ''") << integer("occurrences", "NULL")
            << integer("created_at", "NOT NULL");
    return columns;
}

// `columns` with `column` placed before created_at.
QList<ShapeColumn> beforeCreatedAt(QList<ShapeColumn> columns, const ShapeColumn& column)
{
    // `columns` is a copy, so the caller's list stays as it was. For the eleven columns of version
    // 6, created_at is at index 10; the new column takes that place and created_at moves to 11.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns.at(i).name == QLatin1String("created_at")) {
            columns.insert(i, column);
            return columns;
        }
    }
    throw std::logic_error("shape without created_at");
}

}  // namespace

QString ShapeColumn::definition() const
{
    // Only the name is quoted; type and constraints enter the SQL unchanged, so they must be SQL
    // text written by the application.
    return quoteIdentifier(name) + QLatin1Char(' ') + type + QLatin1Char(' ') + constraints;
}

TableShape::TableShape(QString name, QList<ShapeColumn> columns, QStringList tableConstraints)
    : m_name(std::move(name)), m_columns(std::move(columns)), m_constraints(std::move(tableConstraints))
{
}

const ShapeColumn& TableShape::column(const QString& name) const
{
    // The comparison is case-sensitive, unlike SQLite's own column names. The reference returned
    // points into this shape and is valid as long as the shape lives.
    for (const ShapeColumn& c : m_columns) {
        if (c.name == name)
            return c;
    }
    throw std::out_of_range(("no column " + name + " in the shape of " + m_name).toStdString());
}

QString TableShape::createStatement() const
{
    QStringList parts;
    for (const ShapeColumn& c : m_columns)
        parts << c.definition();
    // SQL wants table constraints after the last column. Shape8 gives: CREATE TABLE IF NOT EXISTS
    // "favorite_duas" ("key" TEXT NOT NULL, "created_at" INTEGER NOT NULL, PRIMARY KEY ("key"));
    parts += m_constraints;
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quoteIdentifier(m_name) + QStringLiteral(" (")
           + parts.join(QStringLiteral(", ")) + QStringLiteral(");");
}

// The UNIQUE constraint allows one row per surah and ayah. AUTOINCREMENT keeps the id of a deleted
// row from being given out again.
Shape0::Shape0()
    : TableShape("bookmarks",
                 {integer("id", "NOT NULL PRIMARY KEY AUTOINCREMENT"), integer("surah", "NOT NULL"),
                  integer("ayah", "NOT NULL"), integer("created_at", "NOT NULL")},
                 {"UNIQUE (\"surah\", \"ayah\")"})
{
}

Shape1::Shape1()
    : TableShape("reading_progress",
                 {integer("id", "NOT NULL"), integer("surah", "NOT NULL"), integer("ayah", "NOT NULL"),
                  integer("updated_at", "NOT NULL")},
                 {"PRIMARY KEY (\"id\")"})
{
}

// NOT NULL on the key matters: SQLite otherwise accepts NULL in a primary key that is not an
// INTEGER one.
Shape2::Shape2()
    : TableShape(
        "installed_packs",
        {text("key", "NOT NULL"), text("lang", "NOT NULL"), text("direction", "NOT NULL"), text("title", "NOT NULL"),
         text("description", "NOT NULL"), text("version", "NOT NULL"), integer("installed_at", "NOT NULL")},
        {"PRIMARY KEY (\"key\")"})
{
}

// The key covers both columns, so the same ayah_id can appear once under each pack_key.
Shape3::Shape3()
    : TableShape("translation_ayat",
                 {text("pack_key", "NOT NULL"), integer("ayah_id", "NOT NULL"), text("body", "NOT NULL"),
                  text("footnotes", "NOT NULL")},
                 {"PRIMARY KEY (\"pack_key\", \"ayah_id\")"})
{
}

// zikrsWithRepeatRule copies the first six columns by position, so their order here also shapes
// the zikrs table of versions 6 to 10.
Shape4::Shape4()
    : TableShape("zikrs", {integer("id", "NOT NULL PRIMARY KEY AUTOINCREMENT"), text("name", "NOT NULL"),
                           text("start_day", "NULL"), text("end_day", "NULL"), integer("times_per_day", "NULL"),
                           text("reminder_minutes", "NOT NULL DEFAULT ''"), integer("created_at", "NOT NULL")})
{
}

// The surah, ayah range and body columns are nullable, so a row may leave out those it does not
// use; the table itself does not tie them to kind.
Shape5::Shape5()
    : TableShape("zikr_items", {integer("id", "NOT NULL PRIMARY KEY AUTOINCREMENT"), integer("zikr_id", "NOT NULL"),
                                integer("position", "NOT NULL"), text("kind", "NOT NULL"), integer("surah", "NULL"),
                                integer("from_ayah", "NULL"), integer("to_ayah", "NULL"), text("body", "NULL"),
                                integer("repeat", "NOT NULL")})
{
}

// No uniqueness on zikr_id, so one zikr can have many completion rows.
Shape6::Shape6()
    : TableShape("zikr_completions", {integer("id", "NOT NULL PRIMARY KEY AUTOINCREMENT"),
                                      integer("zikr_id", "NOT NULL"), integer("completed_at", "NOT NULL")})
{
}

Shape7::Shape7()
    : TableShape("user_duas", {integer("id", "NOT NULL PRIMARY KEY AUTOINCREMENT"), text("arabic", "NOT NULL"),
                               text("translation", "NOT NULL DEFAULT ''"), text("note", "NOT NULL DEFAULT ''"),
                               integer("created_at", "NOT NULL")})
{
}

Shape8::Shape8()
    : TableShape("favorite_duas", {text("key", "NOT NULL"), integer("created_at", "NOT NULL")},
                 {"PRIMARY KEY (\"key\")"})
{
}

Shape9::Shape9() : TableShape("zikrs", zikrsWithRepeatRule()) {}

Shape10::Shape10()
    : TableShape("zikrs", beforeCreatedAt(zikrsWithRepeatRule(), text("prayer_reminders", "NOT NULL DEFAULT ''")))
{
}

// Written out in full because title stands right after id, where beforeCreatedAt cannot place it.
Shape11::Shape11()
    : TableShape("user_duas",
                 {integer("id", "NOT NULL PRIMARY KEY AUTOINCREMENT"), text("title", "NOT NULL DEFAULT ''"),
                  text("arabic", "NOT NULL"), text("translation", "NOT NULL DEFAULT ''"),
                  text("note", "NOT NULL DEFAULT ''"), integer("created_at", "NOT NULL")})
{
}

// One row per day, surah and kind: a second insert for the same three conflicts with the first.
Shape12::Shape12()
    : TableShape("quran_activity",
                 {text("day", "NOT NULL"), integer("surah", "NOT NULL"), integer("kind", "NOT NULL"),
                  integer("millis", "NOT NULL"), integer("last_at", "NOT NULL")},
                 {"PRIMARY KEY (\"day\", \"surah\", \"kind\")"})
{
}

// Places images between note and created_at. Rows from before the column read as the text '[]'.
Shape13::Shape13()
    : TableShape("user_duas", beforeCreatedAt(Shape11().columns(), text("images", "NOT NULL DEFAULT '[]'")))
{
}

VersionedSchema::VersionedSchema(int version, QList<TableShape> entities)
    : m_version(version), m_entities(std::move(entities))
{
}

const TableShape& VersionedSchema::table(const QString& name) const
{
    // The same name gives different shapes by version: "user_duas" is Shape7 in versions 5 to 7,
    // Shape11 in 8 and 9, and Shape13 in 10.
    for (const TableShape& t : m_entities) {
        if (t.name() == name)
            return t;
    }
    throw std::out_of_range(QStringLiteral("no table %1 at schema version %2").arg(name).arg(m_version).toStdString());
}

// The list stores plain TableShape copies of the Shape objects. Nothing is lost, since those
// classes add no members of their own.
Schema2::Schema2() : VersionedSchema(2, {Shape0(), Shape1()}) {}
Schema3::Schema3() : VersionedSchema(3, {Shape0(), Shape1(), Shape2(), Shape3()}) {}
Schema4::Schema4() : VersionedSchema(4, {Shape0(), Shape1(), Shape2(), Shape3(), Shape4(), Shape5(), Shape6()}) {}
Schema5::Schema5()
    : VersionedSchema(5, {Shape0(), Shape1(), Shape2(), Shape3(), Shape4(), Shape5(), Shape6(), Shape7(), Shape8()})
{
}
// Shape9 takes the place of Shape4, so a schema holds one shape for zikrs and the table order
// stays the same.
Schema6::Schema6()
    : VersionedSchema(6, {Shape0(), Shape1(), Shape2(), Shape3(), Shape9(), Shape5(), Shape6(), Shape7(), Shape8()})
{
}
Schema7::Schema7()
    : VersionedSchema(7, {Shape0(), Shape1(), Shape2(), Shape3(), Shape10(), Shape5(), Shape6(), Shape7(), Shape8()})
{
}
Schema8::Schema8()
    : VersionedSchema(8, {Shape0(), Shape1(), Shape2(), Shape3(), Shape10(), Shape5(), Shape6(), Shape11(), Shape8()})
{
}
Schema9::Schema9()
    : VersionedSchema(
        9, {Shape0(), Shape1(), Shape2(), Shape3(), Shape10(), Shape5(), Shape6(), Shape11(), Shape8(), Shape12()})
{
}
Schema10::Schema10()
    : VersionedSchema(
        10, {Shape0(), Shape1(), Shape2(), Shape3(), Shape10(), Shape5(), Shape6(), Shape13(), Shape8(), Shape12()})
{
}

std::unique_ptr<VersionedSchema> versionedSchema(int version)
{
    // A new schema version needs its case here as well as its step: migrationSteps asks for the
    // version it upgrades to, so a step from 10 would ask for 11 and end in the default branch.
    switch (version) {
    case 2:
        return std::make_unique<Schema2>();
    case 3:
        return std::make_unique<Schema3>();
    case 4:
        return std::make_unique<Schema4>();
    case 5:
        return std::make_unique<Schema5>();
    case 6:
        return std::make_unique<Schema6>();
    case 7:
        return std::make_unique<Schema7>();
    case 8:
        return std::make_unique<Schema8>();
    case 9:
        return std::make_unique<Schema9>();
    case 10:
        return std::make_unique<Schema10>();
    default:
        throw std::out_of_range(QStringLiteral("no schema object for version %1").arg(version).toStdString());
    }
}

}  // namespace velu
