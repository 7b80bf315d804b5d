#pragma once

namespace velu {

class SqliteConnection;

// Replaces SQLite's instr(X, Y) on this connection with the same function
// found faster. The built-in one steps through X byte by byte and compares at
// every byte that equals Y's first; in Arabic UTF-8 nearly every other byte
// is a lead byte shared by most letters, so a scan of the Quran's search text
// spends most of its time there. This one runs a Boyer-Moore-Horspool search,
// its table built once per statement for a constant Y. Results are SQLite's:
// the 1-based character position of the first occurrence (bytes when both
// are blobs), 0 when there is none, 1 for an empty Y, NULL when either is
// NULL. Throws DatabaseError when the function cannot be registered.
void useFastInstr(SqliteConnection& connection);

}  // namespace velu
