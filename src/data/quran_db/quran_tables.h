/*
 * Declares the columns of the three Quran tables as macro lists and expands each list twice, once
 * into a row type and once into a table type. Queries and the create statements in
 * quran_schema.cpp both rest on these table types. A file already at schema version 1 is not
 * altered when a list changes, so the asset must be built with the same columns.
 */
#pragma once

#include "data/db/table.h"

namespace velu {

// The Quran database's tables, declared once. Nothing writes them, so they
// have no value sets: the table objects get an empty stand-in that the access
// layer's write checks would refuse nothing with.

template <bool HasRowid>
struct QuranNoValueSet {
    // False for surahs and ayat, which are keyed by an integer column of their own, and true for
    // quran_meta, which is keyed by text.
    static constexpr bool kHasRowid = HasRowid;
    static constexpr const char* typeName() { return "QuranNoValueSet"; }
    // Visits nothing, so code that walks the fields of a value set finds no column to write.
    template <class Self, class V>
    static void forEachField(Self&, V&&)
    {
    }
    QString toString() const { return QStringLiteral("QuranNoValueSet()"); }
};

// Each X entry gives the C++ field, the SQL column, the type, the NULL rule and a column option.
// Row and table share the list, so a field and its column cannot drift apart.
#define VELU_SURAHS_COLUMNS(X)                               \
    X(number, "number", Integer, NotNull, plain())           \
    X(nameArabic, "name_arabic", Text, NotNull, plain())     \
    X(nameTranslit, "name_translit", Text, NotNull, plain()) \
    X(nameEnglish, "name_english", Text, NotNull, plain())   \
    X(revelation, "revelation", Text, NotNull, plain())      \
    X(ayahCount, "ayah_count", Integer, NotNull, plain())    \
    X(firstAyahId, "first_ayah_id", Integer, NotNull, plain())
VELU_ROW(SurahRow, VELU_SURAHS_COLUMNS)
VELU_TABLE(Surahs, "surahs", SurahRow, QuranNoValueSet<false>, VELU_SURAHS_COLUMNS, .primaryKey = {"number"})

#define VELU_AYAT_COLUMNS(X)                                  \
    X(id, "id", Integer, NotNull, plain())                    \
    X(surah, "surah", Integer, NotNull, plain())              \
    X(ayah, "ayah", Integer, NotNull, plain())                \
    X(textUthmani, "text_uthmani", Text, NotNull, plain())    \
    X(textSearch, "text_search", Text, NotNull, plain())      \
    X(page, "page", Integer, NotNull, plain())                \
    X(juz, "juz", Integer, NotNull, plain())                  \
    X(hizbQuarter, "hizb_quarter", Integer, NotNull, plain()) \
    X(sajda, "sajda", Boolean, NotNull, plain())
VELU_ROW(AyahRow, VELU_AYAT_COLUMNS)
VELU_TABLE(Ayat, "ayat", AyahRow, QuranNoValueSet<false>, VELU_AYAT_COLUMNS, .primaryKey = {"id"})

#define VELU_QURAN_META_COLUMNS(X)        \
    X(key, "key", Text, NotNull, plain()) \
    X(value, "value", Text, NotNull, plain())
VELU_ROW(MetaRow, VELU_QURAN_META_COLUMNS)
VELU_TABLE(QuranMeta, "quran_meta", MetaRow, QuranNoValueSet<true>, VELU_QURAN_META_COLUMNS, .primaryKey = {"key"})

}  // namespace velu
