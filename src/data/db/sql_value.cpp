/*
 * Converts between C++ field values and the values SQLite stores, and finds a row's values by
 * column name. SqlRow::read passes what find returns to the readSqlValue overload for the wanted
 * type, which fills `out` or throws through unreadable.
 */
#include "data/db/sql_value.h"

#include "data/db/database_errors.h"

namespace velu {

// For example, 1999 ms gives 1 and -1500 ms gives -1, not -2.
qint64 encodeDateTime(const QDateTime& instant)
{
    // C++ division truncates toward zero: the remainder is dropped, also before 1970.
    return instant.toMSecsSinceEpoch() / 1000;
}

QDateTime decodeDateTime(qint64 secondsSinceEpoch)
{
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::LocalTime);
}

namespace {

const char* storageClass(const SqlValue& v)
{
    // The numbers follow the order of the alternatives in SqlValue; reordering the variant would
    // give wrong names in the error text.
    switch (v.index()) {
    case 0:
        return "NULL";
    case 1:
        return "INTEGER";
    case 2:
        return "REAL";
    case 3:
        return "TEXT";
    default:
        return "BLOB";
    }
}

[[noreturn]] void unreadable(const SqlValue& v, const QString& column, const char* wanted)
{
    // NULL gets its own message because the column's nullability is at fault, not the storage
    // class.
    if (isSqlNull(v))
        throw UnreadableValueError(column, QStringLiteral("holds NULL but is not nullable"));
    throw UnreadableValueError(
        column, QStringLiteral("holds a %1 value that does not read as %2").arg(storageClass(v), wanted));
}

}  // namespace

void readSqlValue(const SqlValue& v, qint64& out, const QString& column)
{
    if (const auto* i = std::get_if<qint64>(&v))
        out = *i;
    else
        unreadable(v, column, "an integer");
}

void readSqlValue(const SqlValue& v, QString& out, const QString& column)
{
    if (const auto* s = std::get_if<QString>(&v))
        out = *s;
    else
        unreadable(v, column, "a text");
}

void readSqlValue(const SqlValue& v, bool& out, const QString& column)
{
    // 0 is false, every other integer true (the CHECK admits only 0 and 1, but
    // a file written elsewhere may hold more).
    if (const auto* i = std::get_if<qint64>(&v))
        out = *i != 0;
    else
        unreadable(v, column, "a boolean");
}

void readSqlValue(const SqlValue& v, QDateTime& out, const QString& column)
{
    if (const auto* i = std::get_if<qint64>(&v))
        out = decodeDateTime(*i);
    else
        unreadable(v, column, "a date-time");
}

void readSqlValue(const SqlValue& v, double& out, const QString& column)
{
    // An integer is accepted too, so a stored 3 reads as 3.0.
    if (const auto* d = std::get_if<double>(&v))
        out = *d;
    else if (const auto* i = std::get_if<qint64>(&v))
        out = double(*i);
    else
        unreadable(v, column, "a real");
}

const SqlValue* SqlRow::find(const QString& name) const
{
    // A default-constructed row has no column table.
    if (!m_columns)
        return nullptr;
    const auto it = m_columns->index.constFind(name);
    // The index maps a name to its position in m_values. The pointer is valid while the row lives
    // unchanged.
    return it == m_columns->index.constEnd() ? nullptr : &m_values.at(*it);
}

}  // namespace velu
