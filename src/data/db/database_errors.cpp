/*
 * Composes the exception texts of the database layer and sorts SQLite result codes into a cause.
 * DatabaseError hands both to StoreError, and the worker compares that cause with inUse to tell a
 * held file from other failures.
 */
#include "data/db/database_errors.h"

#include <sqlite3.h>

namespace velu {
namespace {

std::string describeSqliteError(int extendedCode, const QString& message, const QString& sql)
{
    // The two-string arg() fills %2 and %3 in one pass, so a percent sign within SQLite's message
    // is not taken for a placeholder.
    QString text = QStringLiteral("SQLite error %1 (%2): %3")
                       .arg(extendedCode)
                       .arg(QString::fromUtf8(sqlite3_errstr(extendedCode)), message);
    if (!sql.isEmpty())
        text += QStringLiteral("; statement: ") + sql;
    return text.toStdString();
}

StoreError::Cause causeOf(int extendedCode)
{
    // Extended codes keep the primary code in the low byte: 517 & 0xff is 5, SQLITE_BUSY, hence
    // inUse.
    switch (extendedCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StoreError::Cause::inUse;
    case SQLITE_FULL:
        return StoreError::Cause::noSpace;
    default:
        return StoreError::Cause::other;
    }
}

}  // namespace

DatabaseError::DatabaseError(int extendedCode, const QString& message, const QString& sql)
    : StoreError(describeSqliteError(extendedCode, message, sql), causeOf(extendedCode))
    , m_extendedCode(extendedCode)
    , m_message(message)
    , m_sql(sql)
{
}

InvalidDataError::InvalidDataError(const QString& message) : std::invalid_argument(message.toStdString()) {}

UnreadableValueError::UnreadableValueError(const QString& column, const QString& reason)
    : Error(QStringLiteral("Unreadable value in column \"%1\": %2").arg(column, reason).toStdString()), m_column(column)
{
}

DatabaseClosedError::DatabaseClosedError() : std::logic_error("The database is closed") {}

StateError::StateError(const QString& message) : std::logic_error(message.toStdString()) {}

RowNotFoundError::RowNotFoundError(const QString& table, qint64 id)
    : Error(QStringLiteral("no row %1 in %2").arg(id).arg(table).toStdString())
{
}

}  // namespace velu
