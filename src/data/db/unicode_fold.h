#pragma once

namespace velu {

class SqliteConnection;

// Registers unicode_fold(X) on this connection: X case-folded by Unicode's
// rules (QString::toCaseFolded), so capitals of every script match their
// small letters, unlike SQLite's lower(), which folds ASCII only. Text that is
// all ASCII is folded byte by byte without leaving UTF-8. NULL stays NULL;
// other values are folded as their text. Throws DatabaseError when the
// function cannot be registered.
void useUnicodeFold(SqliteConnection& connection);

}  // namespace velu
