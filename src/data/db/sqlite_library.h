#pragma once

#include <sqlite3.h>

namespace velu {

// SQLite's global temporary-file folder (sqlite3_temp_directory), reached
// through the library this process uses.
char** sqliteTemporaryDirectory();

}  // namespace velu
