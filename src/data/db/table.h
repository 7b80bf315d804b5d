#pragma once

// Table declarations. Each table is declared once, as a list of columns
// (field name, SQL name, kind, nullability, constraint); the macros below turn
// that one list into the row type, the value set ("companion"), the table
// object with its column objects, the table statement and the row mapping.
//
// For example (the macro's line continuations left out):
//   #define VELU_BOOKMARKS_COLUMNS(X)
//       X(id, "id", Integer, NotNull, autoIncrement())
//       X(createdAt, "created_at", DateTime, NotNull, plain())
//   VELU_ROW(BookmarkRow, VELU_BOOKMARKS_COLUMNS)
//   struct BookmarksCompanion {
//       VELU_COMPANION_FIELDS(BookmarksCompanion, VELU_BOOKMARKS_COLUMNS, NoRowid)
//       static BookmarksCompanion insert(...);   // constructors of its own
//   };
//   VELU_TABLE(Bookmarks, "bookmarks", BookmarkRow, BookmarksCompanion, VELU_BOOKMARKS_COLUMNS,
//              .uniqueKeys = {{"surah", "ayah"}})
//
// The last macro argument initialises TableKeys (primaryKey, uniqueKeys). A
// companion carries `rowid` (WithRowid) exactly when the table's key is not a
// single integer column; makeTableInfo checks that the two agree.

#include "data/db/expression.h"

#include <optional>
#include <type_traits>

namespace velu {

class Database;

// The column's own constraint.
struct ColumnSpec {
    bool isAutoIncrement = false;
    QString defaultSql;  // SQL text of the default value; empty: none

    static ColumnSpec plain() { return {}; }
    static ColumnSpec autoIncrement() { return {true, {}}; }
    static ColumnSpec defaultsTo(const char* sql) { return {false, QString::fromUtf8(sql)}; }
};

struct ColumnInfo {
    QString name;       // SQL name
    QString fieldName;  // lower camel case
    ColumnKind kind = ColumnKind::Integer;
    bool nullable = false;
    ColumnSpec shape;

    QString sqlType() const;
    // "name" TYPE NOT NULL|NULL [DEFAULT d] [PRIMARY KEY AUTOINCREMENT | CHECK]
    QString definition() const;
};

struct TableKeys {
    QStringList primaryKey;
    QList<QStringList> uniqueKeys;
};

struct TableInfo {
    QString name;
    QString rowTypeName;
    QString companionName;
    QList<ColumnInfo> columns;
    QStringList declaredKey;  // as declared (empty for an automatic key)
    QStringList primaryKey;   // the key columns, automatic key included
    QList<QStringList> uniqueKeys;
    bool hasImplicitRowid = false;

    const ColumnInfo* column(const QString& name) const;
    // Not optional, no default, not an automatic key and not the single
    // integer key (which SQLite assigns when an insert leaves it out).
    bool isRequiredOnInsert(const ColumnInfo& column) const;
    // CREATE TABLE IF NOT EXISTS "name" (columns, PRIMARY KEY (...), UNIQUE (...));
    QString createStatement() const;
};

TableInfo makeTableInfo(const QString& name, const QString& rowType, const QString& companion,
                        QList<ColumnInfo> columns, const TableKeys& keys, bool companionHasRowid);

// One column's assignment in a write: the SQL name and its value or expression.
struct ColumnAssignment {
    QString column;
    Expr value;
};

// The expression form of a value set: columns set to SQL expressions.
struct ColumnAssignments {
    QList<ColumnAssignment> values;
    QList<ColumnAssignment> toColumns() const { return values; }
};

// A value-set field: absent, or present with a value (for an optional column
// the value may be none).
template <class T>
class ColumnValue {
public:
    ColumnValue() = default;
    template <class U>
    requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, ColumnValue>)
        ColumnValue(U&& value)
        : m_value(T(std::forward<U>(value)))  // NOLINT: implicit on purpose
    {
    }
    static ColumnValue absent() { return {}; }

    bool isPresent() const { return m_value.has_value(); }
    const T& value() const { return *m_value; }
    bool operator==(const ColumnValue&) const = default;

private:
    std::optional<T> m_value;
};

// Field formatting and hashing shared by rows and value sets.
QString formatFieldValue(qint64 v);
QString formatFieldValue(const QString& v);
QString formatFieldValue(bool v);
QString formatFieldValue(const QDateTime& v);
template <class T>
QString formatFieldValue(const std::optional<T>& v)
{
    return v ? formatFieldValue(*v) : QStringLiteral("null");
}
template <class T>
QString formatFieldValue(const ColumnValue<T>& v)
{
    return v.isPresent() ? QStringLiteral("present(") + formatFieldValue(v.value()) + QLatin1Char(')')
                         : QStringLiteral("absent");
}

template <class T>
size_t hashField(const T& v, size_t seed)
{
    // Qt's own overloads (integers, QString, QDateTime) stay visible even when a
    // qHash of this namespace was declared before this template.
    using ::qHash;
    if constexpr (requires { v.has_value(); })
        return v ? qHash(*v, seed) : seed;
    else
        return qHash(v, seed);
}

template <class T>
constexpr bool isNoneValue(const T& v)
{
    if constexpr (requires { v.has_value(); })
        return !v.has_value();
    else
        return false;
}

template <class Record>
QString recordToString(const Record& r)
{
    QStringList parts;
    Record::forEachField(r, [&](const char* field, const char*, const auto& v) {
        parts << QLatin1String(field) + QStringLiteral(": ") + formatFieldValue(v);
    });
    return QLatin1String(Record::typeName()) + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The row as a JSON object: defined in table_json.h, which the code that
// wants it includes.
template <class Row>
auto rowToJson(const Row& r);

template <class Row>
size_t rowHash(const Row& r, size_t seed)
{
    QtPrivate::QHashCombine combine;
    Row::forEachField(r, [&](const char*, const char*, const auto& v) { seed = combine(seed, hashField(v, 0)); });
    return seed;
}

template <class Row>
QList<ColumnAssignment> rowToColumns(const Row& r, bool nullToAbsent)
{
    QList<ColumnAssignment> out;
    Row::forEachField(r, [&](const char*, const char* sql, const auto& v) {
        if (!nullToAbsent || !isNoneValue(v))
            out.append({QLatin1String(sql), Expr::value(v)});
    });
    return out;
}

template <class Companion>
QList<ColumnAssignment> companionToColumns(const Companion& c)
{
    QList<ColumnAssignment> out;
    Companion::forEachField(c, [&](const char*, const char* sql, const auto& v) {
        if (v.isPresent())
            out.append({QLatin1String(sql), Expr::value(v.value())});
    });
    return out;
}

// Builds a row from one result row: each column under its SQL name (prefixed
// by `prefix` and "." inside joins), converted by its kind.
template <class Row>
Row mapRow(const TableInfo& info, const SqlRow& row, const QString& prefix)
{
    Row r;
    int i = 0;
    Row::forEachField(r, [&](const char*, const char*, auto& v) {
        const QString& plain = info.columns.at(i++).name;
        const QString name = prefix.isEmpty() ? plain : prefix + QLatin1Char('.') + plain;
        const SqlValue* value = row.find(name);
        readSqlValue(value ? *value : SqlValue{}, v, name);
    });
    return r;
}

// The integrity check before a write; throws InvalidDataError naming every
// refused field after the value set's text form. Nothing is issued then.
[[noreturn]] void throwRefused(const QString& companionText, const QStringList& problems);
template <class Companion>
void validateCompanion(const TableInfo& info, const Companion& c, bool isInserting)
{
    QStringList problems;
    int i = 0;
    Companion::forEachField(c, [&](const char* field, const char*, const auto& v) {
        if (i >= info.columns.size())
            return;  // the implicit row id
        const ColumnInfo& column = info.columns.at(i++);
        if (v.isPresent()) {
            if (isNoneValue(v.value()) && !column.nullable)
                problems << QLatin1String(field) + QStringLiteral(": none given for a column that is not nullable");
        } else if (isInserting && info.isRequiredOnInsert(column)) {
            problems << QLatin1String(field) + QStringLiteral(": required but not present");
        }
    });
    if (!problems.isEmpty())
        throwRefused(c.toString(), problems);
}

// A table object: one table of one database instance under a name (its own or
// an alias). Copyable; the column objects are qualified by the alias name.
class TableObject {
public:
    TableObject(const TableInfo& info, const Database* database, const QString& alias)
        : m_info(&info), m_database(database), m_alias(alias)
    {
    }
    virtual ~TableObject() = default;

    const TableInfo& tableInfo() const { return *m_info; }
    QString actualTableName() const { return m_info->name; }
    QString aliasedName() const { return m_alias.isEmpty() ? m_info->name : m_alias; }
    bool hasAlias() const { return !m_alias.isEmpty(); }
    const Database* database() const { return m_database; }

    virtual QList<const ColumnBase*> columns() const = 0;
    QList<const ColumnBase*> primaryKey() const;
    QList<QList<const ColumnBase*>> uniqueKeys() const;
    // FROM clause text: "name" or "name" AS "alias".
    QString fromClause() const;

    bool operator==(const TableObject& other) const
    {
        return m_info == other.m_info && aliasedName() == other.aliasedName() && m_database == other.m_database;
    }

private:
    const TableInfo* m_info;
    const Database* m_database;
    QString m_alias;
};

size_t qHash(const TableObject& table, size_t seed = 0);

}  // namespace velu

#define VELU_DB_ROW_FIELD(field, sql, kind, nullability, shape) \
    ::velu::FieldType<::velu::ColumnKind::kind, ::velu::Nullability::nullability> field{};
#define VELU_DB_COMPANION_FIELD(field, sql, kind, nullability, shape) \
    ::velu::ColumnValue<::velu::FieldType<::velu::ColumnKind::kind, ::velu::Nullability::nullability>> field{};
#define VELU_DB_VISIT(field, sql, ...) visit(#field, sql, self.field);
#define VELU_DB_COLUMN_INFO(field, sql, kind, nullability, shape)                             \
    ::velu::ColumnInfo{QStringLiteral(sql), QStringLiteral(#field), ::velu::ColumnKind::kind, \
                       ::velu::Nullability::nullability == ::velu::Nullability::Nullable, ::velu::ColumnSpec::shape},
#define VELU_DB_COLUMN_MEMBER(field, sql, kind, nullability, shape) ::velu::Column<::velu::ColumnKind::kind> field;
#define VELU_DB_COLUMN_INIT(field, sql, ...) , field(aliasedName(), info().column(QStringLiteral(sql)))
#define VELU_DB_COLUMN_PTR(field, ...) &field,

#define VELU_DB_ROWID_NoRowid
#define VELU_DB_ROWID_WithRowid ::velu::ColumnValue<qint64> rowid{};
#define VELU_DB_VISIT_ROWID_NoRowid
#define VELU_DB_VISIT_ROWID_WithRowid visit("rowid", "rowid", self.rowid);
#define VELU_DB_HAS_ROWID_NoRowid false
#define VELU_DB_HAS_ROWID_WithRowid true

#define VELU_ROW(RowClass, COLUMNS)                                                \
    struct RowClass {                                                              \
        COLUMNS(VELU_DB_ROW_FIELD)                                                 \
        static constexpr const char* typeName() { return #RowClass; }              \
        template <class Self, class V>                                             \
        static void forEachField(Self& self, V&& visit)                            \
        {                                                                          \
            COLUMNS(VELU_DB_VISIT)                                                 \
        }                                                                          \
        bool operator==(const RowClass&) const = default;                          \
        QString toString() const { return ::velu::recordToString(*this); }         \
        template <class Self = RowClass>                                           \
        auto toJson() const                                                        \
        {                                                                          \
            return ::velu::rowToJson(static_cast<const Self&>(*this));             \
        }                                                                          \
        QList<::velu::ColumnAssignment> toColumns(bool nullToAbsent = false) const \
        {                                                                          \
            return ::velu::rowToColumns(*this, nullToAbsent);                      \
        }                                                                          \
    };                                                                             \
    inline size_t qHash(const RowClass& row, size_t seed = 0)                      \
    {                                                                              \
        return ::velu::rowHash(row, seed);                                         \
    }

#define VELU_COMPANION_FIELDS(CompanionClass, COLUMNS, ROWID)                              \
    COLUMNS(VELU_DB_COMPANION_FIELD)                                                       \
    VELU_DB_ROWID_##ROWID static constexpr bool kHasRowid = VELU_DB_HAS_ROWID_##ROWID;     \
    static constexpr const char* typeName()                                                \
    {                                                                                      \
        return #CompanionClass;                                                            \
    }                                                                                      \
    template <class Self, class V>                                                         \
    static void forEachField(Self& self, V&& visit)                                        \
    {                                                                                      \
        COLUMNS(VELU_DB_VISIT) VELU_DB_VISIT_ROWID_##ROWID                                 \
    }                                                                                      \
    bool operator==(const CompanionClass&) const = default;                                \
    QString toString() const                                                               \
    {                                                                                      \
        return ::velu::recordToString(*this);                                              \
    }                                                                                      \
    QList<::velu::ColumnAssignment> toColumns() const                                      \
    {                                                                                      \
        return ::velu::companionToColumns(*this);                                          \
    }                                                                                      \
    /* A copy with some fields changed: c.copyWith([](auto& n) { n.createdAt = now; }). */ \
    template <class F>                                                                     \
    CompanionClass copyWith(F&& change) const                                              \
    {                                                                                      \
        CompanionClass copy = *this;                                                       \
        change(copy);                                                                      \
        return copy;                                                                       \
    }

#define VELU_TABLE(TableClass, sqlName, RowClass, CompanionClass, COLUMNS, ...)                             \
    class TableClass : public ::velu::TableObject {                                                         \
    public:                                                                                                 \
        using Row = RowClass;                                                                               \
        using Companion = CompanionClass;                                                                   \
        static const ::velu::TableInfo& info()                                                              \
        {                                                                                                   \
            static const ::velu::TableInfo i = ::velu::makeTableInfo(                                       \
                QStringLiteral(sqlName), QStringLiteral(#RowClass), QStringLiteral(#CompanionClass),        \
                {COLUMNS(VELU_DB_COLUMN_INFO)}, ::velu::TableKeys{__VA_ARGS__}, CompanionClass::kHasRowid); \
            return i;                                                                                       \
        }                                                                                                   \
        explicit TableClass(const ::velu::Database* database = nullptr, const QString& alias = {})          \
            : ::velu::TableObject(info(), database, alias) COLUMNS(VELU_DB_COLUMN_INIT)                     \
        {                                                                                                   \
        }                                                                                                   \
        COLUMNS(VELU_DB_COLUMN_MEMBER)                                                                      \
        TableClass createAlias(const QString& alias) const { return TableClass(database(), alias); }        \
        QList<const ::velu::ColumnBase*> columns() const override { return {COLUMNS(VELU_DB_COLUMN_PTR)}; } \
        RowClass map(const ::velu::SqlRow& row, const QString& prefix = {}) const                           \
        {                                                                                                   \
            return ::velu::mapRow<RowClass>(info(), row, prefix);                                           \
        }                                                                                                   \
        void validateIntegrity(const CompanionClass& values, bool isInserting) const                        \
        {                                                                                                   \
            ::velu::validateCompanion(info(), values, isInserting);                                         \
        }                                                                                                   \
    };
