#pragma once

#include "data/db/sql_value.h"

namespace velu {

// A piece of SQL with the values bound to its "?" placeholders, in text order.
// Combining expressions concatenates both, so placeholders and values always
// line up; outside values never become part of the text.
struct Expr {
    QString sql;
    QList<SqlValue> args;

    // A bound value.
    template <class T>
    static Expr value(const T& v)
    {
        return Expr{QStringLiteral("?"), {toSqlValue(v)}};
    }
    // SQL text written by the application, with its own bound values.
    static Expr raw(QString sql, QList<SqlValue> args = {}) { return Expr{std::move(sql), std::move(args)}; }
};

Expr operator&&(const Expr& a, const Expr& b);
Expr operator!(const Expr& a);
Expr operator+(const Expr& a, const Expr& b);

struct OrderingTerm {
    Expr expr;
    bool descending = false;
};

// A double-quoted SQL identifier.
QString quoteIdentifier(const QString& name);

struct ColumnInfo;

// A column of a table object, qualified by the object's alias name.
class ColumnBase {
public:
    ColumnBase(QString tableAlias, const ColumnInfo* info) : m_table(std::move(tableAlias)), m_info(info) {}

    const ColumnInfo& info() const { return *m_info; }
    QString name() const;
    // The qualified reference, "table"."column".
    Expr expr() const;
    operator Expr() const { return expr(); }

    Expr isNull() const;
    OrderingTerm asc() const { return {expr(), false}; }
    OrderingTerm desc() const { return {expr(), true}; }

protected:
    Expr compare(const char* op, SqlValue v) const;

private:
    QString m_table;
    const ColumnInfo* m_info;
};

template <ColumnKind K>
class Column : public ColumnBase {
public:
    using Value = typename KindTraits<K>::Type;
    using ColumnBase::ColumnBase;

    Expr equals(const Value& v) const { return compare("=", toSqlValue(v)); }
    Expr greaterThan(const Value& v) const { return compare(">", toSqlValue(v)); }
    Expr greaterOrEqual(const Value& v) const { return compare(">=", toSqlValue(v)); }
    // Inclusive bounds.
    Expr isBetween(const Value& low, const Value& high) const
    {
        Expr e = expr();
        e.sql += QStringLiteral(" BETWEEN ? AND ?");
        e.args << toSqlValue(low) << toSqlValue(high);
        return e;
    }
    Expr isIn(const QList<Value>& values) const
    {
        if (values.isEmpty())
            return Expr::raw(QStringLiteral("0"));
        Expr e = expr();
        QStringList marks;
        for (const Value& v : values) {
            marks << QStringLiteral("?");
            e.args << toSqlValue(v);
        }
        e.sql += QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        return e;
    }
    // SQL LIKE with the pattern bound as a value (text columns).
    Expr like(const QString& pattern) const requires(K == ColumnKind::Text) { return compare("LIKE", pattern); }
};

}  // namespace velu
