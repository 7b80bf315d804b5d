#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <optional>
#include <variant>

namespace velu {

// The four kinds every column of both databases has, with their SQLite encoding:
// integer and boolean as INTEGER (1/0), text as TEXT, date-time as INTEGER whole
// seconds since the Unix epoch.
enum class ColumnKind { Integer, Text, Boolean, DateTime };
enum class Nullability { NotNull, Nullable };

// One SQLite value: NULL, a 64-bit integer, a real, a text or a blob.
using SqlValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

inline bool isSqlNull(const SqlValue& v)
{
    return std::holds_alternative<std::monostate>(v);
}

// Date-time encoding: the instant's milliseconds since the epoch divided by
// 1000, the remainder dropped (so it depends only on the instant, not on the
// zone the value carries); read back as a local date-time of that second.
qint64 encodeDateTime(const QDateTime& instant);
QDateTime decodeDateTime(qint64 secondsSinceEpoch);

// The C++ type of a field of each kind.
template <ColumnKind K>
struct KindTraits;
template <>
struct KindTraits<ColumnKind::Integer> {
    using Type = qint64;
};
template <>
struct KindTraits<ColumnKind::Text> {
    using Type = QString;
};
template <>
struct KindTraits<ColumnKind::Boolean> {
    using Type = bool;
};
template <>
struct KindTraits<ColumnKind::DateTime> {
    using Type = QDateTime;
};

template <ColumnKind K, Nullability N>
using FieldType = std::conditional_t<N == Nullability::Nullable, std::optional<typename KindTraits<K>::Type>,
                                     typename KindTraits<K>::Type>;

// Writing field values.
inline SqlValue toSqlValue(std::nullptr_t)
{
    return std::monostate{};
}
inline SqlValue toSqlValue(std::monostate)
{
    return std::monostate{};
}
inline SqlValue toSqlValue(qint64 v)
{
    return v;
}
inline SqlValue toSqlValue(int v)
{
    return qint64(v);
}
inline SqlValue toSqlValue(double v)
{
    return v;
}
inline SqlValue toSqlValue(bool v)
{
    return qint64(v ? 1 : 0);
}
inline SqlValue toSqlValue(const QString& v)
{
    return v;
}
inline SqlValue toSqlValue(const char* v)
{
    return QString::fromUtf8(v);
}
inline SqlValue toSqlValue(const QByteArray& v)
{
    return v;
}
inline SqlValue toSqlValue(const QDateTime& v)
{
    return encodeDateTime(v);
}
inline SqlValue toSqlValue(const SqlValue& v)
{
    return v;
}
template <class T>
SqlValue toSqlValue(const std::optional<T>& v)
{
    return v ? toSqlValue(*v) : SqlValue{};
}

// Reading field values; `column` names the value in the error of a failed read.
// A NULL read into a non-optional field, or a stored value of another storage
// class than the kind's, throws UnreadableValueError.
void readSqlValue(const SqlValue& v, qint64& out, const QString& column);
void readSqlValue(const SqlValue& v, QString& out, const QString& column);
void readSqlValue(const SqlValue& v, bool& out, const QString& column);
void readSqlValue(const SqlValue& v, QDateTime& out, const QString& column);
void readSqlValue(const SqlValue& v, double& out, const QString& column);
template <class T>
void readSqlValue(const SqlValue& v, std::optional<T>& out, const QString& column)
{
    if (isSqlNull(v)) {
        out.reset();
        return;
    }
    T value{};
    readSqlValue(v, value, column);
    out = std::move(value);
}

// The column names of one result, shared by all its rows.
struct ResultColumns {
    QStringList names;
    QHash<QString, int> index;
};

// One result row; values are addressed by result column name.
class SqlRow {
public:
    SqlRow() = default;
    SqlRow(std::shared_ptr<const ResultColumns> columns, QList<SqlValue> values)
        : m_columns(std::move(columns)), m_values(std::move(values))
    {
    }

    int size() const { return int(m_values.size()); }
    const SqlValue& at(int i) const { return m_values.at(i); }
    // nullptr when the result has no column of that name.
    const SqlValue* find(const QString& name) const;
    // The value under `name` converted to T; a missing column fails like a NULL.
    template <class T>
    T read(const QString& name) const
    {
        T out{};
        const SqlValue* v = find(name);
        readSqlValue(v ? *v : SqlValue{}, out, name);
        return out;
    }

private:
    std::shared_ptr<const ResultColumns> m_columns;
    QList<SqlValue> m_values;
};

// What one statement gave: its rows, and for writes the row id of the last
// insert and the number of rows changed.
struct QueryResult {
    QList<SqlRow> rows;
    qint64 lastInsertRowId = 0;
    qint64 changes = 0;
};

// The kind of change a write announces to watched queries.
enum class UpdateKind { Insert, Update, Delete };
struct TableUpdate {
    QString table;
    UpdateKind kind = UpdateKind::Update;
    bool operator==(const TableUpdate&) const = default;
};

}  // namespace velu
