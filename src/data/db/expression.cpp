/*
 * Composes SQL text with ? placeholders alongside the values to bind, kept in placeholder order.
 */
#include "data/db/expression.h"

#include "data/db/table.h"

namespace velu {
namespace {

Expr binary(const Expr& a, const char* op, const Expr& b)
{
    Expr e;
    // Both operands get parentheses, so an OR inside one still groups correctly under AND.
    e.sql = QLatin1Char('(') + a.sql + QStringLiteral(") ") + QLatin1String(op) + QStringLiteral(" (") + b.sql
            + QLatin1Char(')');
    e.args = a.args + b.args;
    return e;
}

}  // namespace

Expr operator&&(const Expr& a, const Expr& b)
{
    return binary(a, "AND", b);
}
Expr operator+(const Expr& a, const Expr& b)
{
    return binary(a, "+", b);
}

Expr operator!(const Expr& a)
{
    return Expr{QStringLiteral("NOT (") + a.sql + QLatin1Char(')'), a.args};
}

QString quoteIdentifier(const QString& name)
{
    QString escaped = name;
    // A quote inside the name is doubled: a"b becomes "a""b".
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString ColumnBase::name() const
{
    return m_info->name;
}

Expr ColumnBase::expr() const
{
    return Expr::raw(quoteIdentifier(m_table) + QLatin1Char('.') + quoteIdentifier(m_info->name));
}

// Needed because comparing with a bound NULL through = is never true in SQL.
Expr ColumnBase::isNull() const
{
    return Expr::raw(expr().sql + QStringLiteral(" IS NULL"));
}

Expr ColumnBase::compare(const char* op, SqlValue v) const
{
    Expr e = expr();
    // The operator enters the SQL verbatim; the value travels only in args.
    e.sql += QLatin1Char(' ') + QLatin1String(op) + QStringLiteral(" ?");
    e.args.append(std::move(v));
    return e;
}

}  // namespace velu
