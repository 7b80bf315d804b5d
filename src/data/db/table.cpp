/*
 * Holds the parts of table declarations that need no templates. makeTableInfo turns a declared
 * column list and its keys into a TableInfo, from which createStatement and definition write the
 * CREATE TABLE text and isRequiredOnInsert tells the insert check what may be left out.
 * TableObject looks up the key names of that description among its own column objects, so the
 * results carry the instance's alias. The remaining functions give field values their text and
 * JSON forms.
 */
#include "data/db/table.h"

#include "core/json/json.h"
#include "data/db/database_errors.h"
#include "data/db/table_json.h"

#include <QRegularExpression>

namespace velu {
namespace {

// A default written without parentheses: a number, a quoted text, NULL or a
// boolean keyword; anything else is an expression and gets them.
bool isPlainLiteral(const QString& sql)
{
    // -1.5 and 'it''s' match and stay bare, while CURRENT_TIMESTAMP does not and becomes
    // (CURRENT_TIMESTAMP). A number such as 1e3 also gets parentheses, which SQLite accepts just
    // as well.
    static const QRegularExpression literal(
        QStringLiteral(R"(^(?:[-+]?\d+(?:\.\d+)?|'(?:[^']|'')*'|NULL|TRUE|FALSE)$)"),
        QRegularExpression::CaseInsensitiveOption);
    return literal.match(sql).hasMatch();
}

QString quotedList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& n : names)
        quoted << quoteIdentifier(n);
    return quoted.join(QStringLiteral(", "));
}

}  // namespace

// Every kind other than Text is stored as INTEGER, booleans included.
QString ColumnInfo::sqlType() const
{
    return kind == ColumnKind::Text ? QStringLiteral("TEXT") : QStringLiteral("INTEGER");
}

// A boolean defaulting to 0 gives "pinned" INTEGER NOT NULL DEFAULT 0 CHECK ("pinned" IN (0, 1)).
// A nullable one still accepts NULL, because a CHECK fails only on a false result. AUTOINCREMENT
// is valid in SQLite only on an INTEGER primary key, so such a column must not be of kind Text.
QString ColumnInfo::definition() const
{
    QString d = quoteIdentifier(name) + QLatin1Char(' ') + sqlType();
    d += nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    if (!shape.defaultSql.isEmpty()) {
        d += QStringLiteral(" DEFAULT ");
        d += isPlainLiteral(shape.defaultSql) ? shape.defaultSql
                                              : QLatin1Char('(') + shape.defaultSql + QLatin1Char(')');
    }
    if (shape.isAutoIncrement)
        d += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
    else if (kind == ColumnKind::Boolean)
        d += QStringLiteral(" CHECK (") + quoteIdentifier(name) + QStringLiteral(" IN (0, 1))");
    return d;
}

// Compares names case-sensitively. The pointer leads into `columns` and is valid as long as that
// list is not changed.
const ColumnInfo* TableInfo::column(const QString& columnName) const
{
    for (const ColumnInfo& c : columns) {
        if (c.name == columnName)
            return &c;
    }
    return nullptr;
}

bool TableInfo::isRequiredOnInsert(const ColumnInfo& c) const
{
    if (c.nullable || !c.shape.defaultSql.isEmpty() || c.shape.isAutoIncrement)
        return false;
    // A key of two integer columns does not qualify: SQLite fills in only a lone INTEGER key,
    // which is its rowid.
    const bool singleIntegerKey =
        primaryKey.size() == 1 && primaryKey.first() == c.name && c.kind == ColumnKind::Integer;
    return !singleIntegerKey;
}

QString TableInfo::createStatement() const
{
    QStringList parts;
    bool hasAutoKey = false;
    for (const ColumnInfo& c : columns) {
        parts << c.definition();
        hasAutoKey = hasAutoKey || c.shape.isAutoIncrement;
    }
    // An automatic key already wrote PRIMARY KEY into its column definition, and SQLite rejects a
    // second one.
    if (!declaredKey.isEmpty() && !hasAutoKey)
        parts << QStringLiteral("PRIMARY KEY (") + quotedList(declaredKey) + QLatin1Char(')');
    for (const QStringList& unique : uniqueKeys)
        parts << QStringLiteral("UNIQUE (") + quotedList(unique) + QLatin1Char(')');
    // IF NOT EXISTS leaves an existing table as it is, even when its columns differ from this
    // declaration.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quoteIdentifier(name) + QStringLiteral(" (")
           + parts.join(QStringLiteral(", ")) + QStringLiteral(");");
}

// Column order matters: mapRow and validateCompanion pair columns with fields by position.
TableInfo makeTableInfo(const QString& name, const QString& rowType, const QString& companion,
                        QList<ColumnInfo> columns, const TableKeys& keys, bool companionHasRowid)
{
    TableInfo info;
    info.name = name;
    info.rowTypeName = rowType;
    info.companionName = companion;
    info.columns = std::move(columns);
    info.declaredKey = keys.primaryKey;
    info.uniqueKeys = keys.uniqueKeys;
    for (const ColumnInfo& c : std::as_const(info.columns)) {
        if (c.shape.isAutoIncrement)
            info.primaryKey = {c.name};
    }
    // An automatic column takes precedence over the declared key.
    if (info.primaryKey.isEmpty())
        info.primaryKey = keys.primaryKey;
    // Without a key, or with several key columns, `single` is null and the table counts as having
    // an implicit rowid.
    const ColumnInfo* single = info.primaryKey.size() == 1 ? info.column(info.primaryKey.first()) : nullptr;
    info.hasImplicitRowid = !(single && single->kind == ColumnKind::Integer);
    Q_ASSERT_X(info.hasImplicitRowid == companionHasRowid, "makeTableInfo",
               "a value set has a rowid exactly when the key is not a single integer column");
    Q_UNUSED(companionHasRowid);
    return info;
}

QString formatFieldValue(qint64 v)
{
    return QString::number(v);
}
QString formatFieldValue(const QString& v)
{
    return v;
}
QString formatFieldValue(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}
// UTC times end in Z; others carry no zone mark.
QString formatFieldValue(const QDateTime& v)
{
    return v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
           + (v.timeSpec() == Qt::UTC ? QStringLiteral("Z") : QString());
}

nlohmann::json fieldToJson(qint64 v)
{
    return v;
}
nlohmann::json fieldToJson(const QString& v)
{
    return json::utf8(v);
}
nlohmann::json fieldToJson(bool v)
{
    return v;
}
// Milliseconds since the epoch, so the time zone is not kept.
nlohmann::json fieldToJson(const QDateTime& v)
{
    return v.toMSecsSinceEpoch();
}

void throwRefused(const QString& companionText, const QStringList& problems)
{
    throw InvalidDataError(QStringLiteral("Invalid data in ") + companionText + QStringLiteral(":\n")
                           + problems.join(QLatin1Char('\n')));
}

// The outer loop runs over the key names, so the result follows key order rather than column
// order. Names without a column are passed over. In tables made by VELU_TABLE the pointers lead to
// members of this object and must not outlive it.
QList<const ColumnBase*> TableObject::primaryKey() const
{
    QList<const ColumnBase*> out;
    const auto all = columns();
    for (const QString& name : m_info->primaryKey) {
        for (const ColumnBase* c : all) {
            if (c->name() == name)
                out << c;
        }
    }
    return out;
}

QList<QList<const ColumnBase*>> TableObject::uniqueKeys() const
{
    QList<QList<const ColumnBase*>> out;
    const auto all = columns();
    for (const QStringList& key : m_info->uniqueKeys) {
        QList<const ColumnBase*> set;
        for (const QString& name : key) {
            for (const ColumnBase* c : all) {
                if (c->name() == name)
                    set << c;
            }
        }
        out << set;
    }
    return out;
}

QString TableObject::fromClause() const
{
    QString from = quoteIdentifier(m_info->name);
    if (hasAlias())
        from += QStringLiteral(" AS ") + quoteIdentifier(m_alias);
    return from;
}

// Fits operator==: equal tables share their TableInfo and hence the table name, so they hash
// alike.
size_t qHash(const TableObject& table, size_t seed)
{
    return qHashMulti(seed, table.aliasedName(), table.actualTableName(), quintptr(table.database()));
}

}  // namespace velu
