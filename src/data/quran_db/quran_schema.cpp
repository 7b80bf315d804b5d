/*
 * Supplies the SQL that builds an empty Quran database; the table statements must run first, since
 * the indexes name the ayat table.
 */
#include "data/quran_db/quran_schema.h"

#include "data/quran_db/quran_tables.h"

namespace velu {

QStringList quranTableStatements()
{
    return {Surahs::info().createStatement(), Ayat::info().createStatement(), QuranMeta::info().createStatement()};
}

QStringList quranIndexStatements()
{
    // QuranDatabase picks these by position (0, 1, 2), so a new index belongs at the end.
    return {
        QStringLiteral("CREATE UNIQUE INDEX ayat_surah_ayah ON ayat (surah, ayah)"),
        QStringLiteral("CREATE INDEX ayat_page ON ayat (page)"),
        QStringLiteral("CREATE INDEX ayat_juz ON ayat (juz)"),
    };
}

}  // namespace velu
