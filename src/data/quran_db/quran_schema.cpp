#include "data/quran_db/quran_schema.h"

namespace velu {

QStringList quranTableStatements()
{
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"surahs\" (\"number\" INTEGER NOT NULL, "
                       "\"name_arabic\" TEXT NOT NULL, \"name_translit\" TEXT NOT NULL, "
                       "\"name_english\" TEXT NOT NULL, \"revelation\" TEXT NOT NULL, "
                       "\"ayah_count\" INTEGER NOT NULL, \"first_ayah_id\" INTEGER NOT NULL, "
                       "PRIMARY KEY (\"number\"));"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"ayat\" (\"id\" INTEGER NOT NULL, \"surah\" INTEGER NOT NULL, "
                       "\"ayah\" INTEGER NOT NULL, \"text_uthmani\" TEXT NOT NULL, "
                       "\"text_search\" TEXT NOT NULL, \"page\" INTEGER NOT NULL, \"juz\" INTEGER NOT NULL, "
                       "\"hizb_quarter\" INTEGER NOT NULL, "
                       "\"sajda\" INTEGER NOT NULL CHECK (\"sajda\" IN (0, 1)), PRIMARY KEY (\"id\"));"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"quran_meta\" (\"key\" TEXT NOT NULL, \"value\" TEXT NOT NULL, "
                       "PRIMARY KEY (\"key\"));"),
    };
}

QStringList quranIndexStatements()
{
    return {
        QStringLiteral("CREATE UNIQUE INDEX ayat_surah_ayah ON ayat (surah, ayah)"),
        QStringLiteral("CREATE INDEX ayat_page ON ayat (page)"),
        QStringLiteral("CREATE INDEX ayat_juz ON ayat (juz)"),
    };
}

}  // namespace velu
