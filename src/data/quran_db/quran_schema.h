#pragma once

#include <QStringList>

namespace velu {

// The Quran database's schema version, kept in SQLite's user_version.
inline constexpr int kQuranSchemaVersion = 1;

// The statements that create the three tables (surahs, ayat, quran_meta) and
// the three indexes, in schema order. The asset generator writes them, and a
// copy at user_version 0 is given them at its first opening.
QStringList quranTableStatements();
QStringList quranIndexStatements();

}  // namespace velu
