/*
 * Declares the table of installed packs and the table of their verse texts, each from one column
 * list that the row, companion and table macros share. The two meet in the pack's key, which
 * translation_ayat repeats as pack_key on each verse row.
 */
#pragma once

// Installed translation packs and their texts, verse by verse.
#include "data/db/table.h"

namespace velu {

#define VELU_INSTALLED_PACKS_COLUMNS(X)                   \
    X(key, "key", Text, NotNull, plain())                 \
    X(lang, "lang", Text, NotNull, plain())               \
    X(direction, "direction", Text, NotNull, plain())     \
    X(title, "title", Text, NotNull, plain())             \
    X(description, "description", Text, NotNull, plain()) \
    X(version, "version", Text, NotNull, plain())         \
    X(installedAt, "installed_at", DateTime, NotNull, plain())

// The one list gives the row and the companion the same fields, so a new column needs no edit
// here, only in the list and in insert.
VELU_ROW(InstalledPackRow, VELU_INSTALLED_PACKS_COLUMNS)
struct InstalledPacksCompanion {
    VELU_COMPANION_FIELDS(InstalledPacksCompanion, VELU_INSTALLED_PACKS_COLUMNS, WithRowid)
    static InstalledPacksCompanion insert(const QString& key, const QString& lang, const QString& direction,
                                          const QString& title, const QString& description, const QString& version,
                                          const QDateTime& installedAt);
};
VELU_TABLE(InstalledPacks, "installed_packs", InstalledPackRow, InstalledPacksCompanion, VELU_INSTALLED_PACKS_COLUMNS,
           .primaryKey = {"key"})

// One row per pack and verse (ayah_id 1 to 6,236, the Quran database's ayat id).
#define VELU_TRANSLATION_AYAT_COLUMNS(X)            \
    X(packKey, "pack_key", Text, NotNull, plain())  \
    X(ayahId, "ayah_id", Integer, NotNull, plain()) \
    X(body, "body", Text, NotNull, plain())         \
    X(footnotes, "footnotes", Text, NotNull, plain())

VELU_ROW(TranslationAyahRow, VELU_TRANSLATION_AYAT_COLUMNS)
struct TranslationAyatCompanion {
    // body and footnotes are both NOT NULL, so a verse without footnotes still needs a text value
    // in that column.
    VELU_COMPANION_FIELDS(TranslationAyatCompanion, VELU_TRANSLATION_AYAT_COLUMNS, WithRowid)
};
// The pair is the key: two packs can each hold verse 1, but one pack cannot hold it twice. With
// pack_key first, SQLite can also use the key's index to find all verses of one pack.
VELU_TABLE(TranslationAyat, "translation_ayat", TranslationAyahRow, TranslationAyatCompanion,
           VELU_TRANSLATION_AYAT_COLUMNS, .primaryKey = {"pack_key", "ayah_id"})

}  // namespace velu
