/*
 * Gives SQLite a one-argument SQL function that case-folds text. SQLite calls fold for each value;
 * pure ASCII is folded in a reused buffer, and anything else goes through QString.
 */
#include "data/db/unicode_fold.h"

#include "data/db/database_errors.h"
#include "data/db/sqlite_connection.h"

#include <QString>

#include <sqlite3.h>

#include <string>

namespace velu {
namespace {

void fold(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    // The order matters: sqlite3_value_text may convert the value to UTF-8, and
    // sqlite3_value_bytes then gives the length of that converted text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int size = sqlite3_value_bytes(argv[0]);
    if (!text)
        return size == 0 ? sqlite3_result_text(context, "", 0, SQLITE_STATIC) : sqlite3_result_error_nomem(context);
    // Each worker thread folds one value at a time; the buffer is reused.
    thread_local std::string out;
    out.assign(text, size_t(size));
    bool ascii = true;
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            ascii = false;
            // One byte from 0x80 up sends the whole value to Qt, which starts again from text, so
            // the partly folded buffer is simply dropped.
            break;
        }
        if (byte >= 'A' && byte <= 'Z')
            c = char(byte + ('a' - 'A'));
    }
    if (!ascii) {
        const QByteArray folded = QString::fromUtf8(text, size).toCaseFolded().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, as folded is destroyed on return.
        // The ASCII result needs it too, because the next call overwrites out.
        return sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
    }
    sqlite3_result_text(context, out.data(), int(out.size()), SQLITE_TRANSIENT);
}

}  // namespace

void useUnicodeFold(SqliteConnection& connection)
{
    // SQLite accepts a function in an index only if it is marked deterministic, so fold must
    // depend on nothing but its argument.
    const int rc = sqlite3_create_function_v2(connection.handle(), "unicode_fold", 1,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, &fold,
                                              nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw DatabaseError(rc,
                            QStringLiteral("cannot register unicode_fold: ") + QString::fromUtf8(sqlite3_errstr(rc)));
}

}  // namespace velu
