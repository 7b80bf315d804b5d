#pragma once

#include "core/state/errors.h"

#include <QString>

#include <stdexcept>

namespace velu {

// A statement failed in SQLite. Carries SQLite's extended result code (the
// primary code is its low byte), its message and the statement's text (never
// the bound values).
class DatabaseError : public StoreError {
public:
    DatabaseError(int extendedCode, const QString& message, const QString& sql = {});

    int resultCode() const { return m_extendedCode & 0xff; }
    int extendedCode() const { return m_extendedCode; }
    QString message() const { return m_message; }
    QString sql() const { return m_sql; }

private:
    int m_extendedCode;
    QString m_message;
    QString m_sql;
};

// A value set was refused by the integrity check before any statement was issued.
class InvalidDataError : public std::invalid_argument {
public:
    explicit InvalidDataError(const QString& message);
};

// A stored value could not be read as its column's kind (or was NULL in a
// column that is not nullable).
class UnreadableValueError : public Error {
public:
    UnreadableValueError(const QString& column, const QString& reason);
    QString column() const { return m_column; }

private:
    QString m_column;
};

// A statement was issued to a closed database, or was still queued when it closed.
class DatabaseClosedError : public std::logic_error {
public:
    DatabaseClosedError();
};

// The database is in a state the operation cannot handle (a file of a newer
// schema version, a transaction used after it ended).
class StateError : public std::logic_error {
public:
    explicit StateError(const QString& message);
};

// An update or delete addressed a row that does not exist (a record removed
// meanwhile, a stale id); nothing was written.
class RowNotFoundError : public Error {
public:
    RowNotFoundError(const QString& table, qint64 id);
};

}  // namespace velu
