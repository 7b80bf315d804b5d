/*
 * Turns result rows of the Quran database into typed records and gives those records a printable
 * form. Each map function asks the row for its columns by name, and the typed getters behind it
 * all go through one lookup that throws for a missing or NULL column. A record is therefore either
 * complete or not made at all; no default stands in for a bad column.
 */
#include "data/quran_db/quran_rows.h"

#include <stdexcept>

namespace velu {

// The name leads to a position in m_values, so the column map and the values must come from the
// same result. The returned reference points into this row and must not outlive it.
const QVariant& QuranSqlRow::value(const QString& column) const
{
    const auto it = m_columns->constFind(column);
    if (it == m_columns->constEnd())
        throw std::runtime_error("no column \"" + column.toStdString() + "\" in the result");
    const QVariant& v = m_values.at(*it);
    if (v.isNull())
        throw std::runtime_error("column \"" + column.toStdString() + "\" is NULL");
    return v;
}

qint64 QuranSqlRow::integer(const QString& column) const
{
    const QVariant& v = value(column);
    // The type must match exactly: toLongLong alone would turn the text "12" into 12 and other
    // text into 0.
    if (v.typeId() != QMetaType::LongLong)
        throw std::runtime_error("column \"" + column.toStdString() + "\" does not hold an integer");
    return v.toLongLong();
}

QString QuranSqlRow::text(const QString& column) const
{
    const QVariant& v = value(column);
    if (v.typeId() != QMetaType::QString)
        throw std::runtime_error("column \"" + column.toStdString() + "\" does not hold text");
    return v.toString();
}

SurahRow SurahRow::map(const QuranSqlRow& row)
{
    // The values fill the fields by position, so this order must follow the declaration;
    // ayah_count and first_ayah_id swapped would still compile.
    return {row.integer(QStringLiteral("number")),       row.text(QStringLiteral("name_arabic")),
            row.text(QStringLiteral("name_translit")),   row.text(QStringLiteral("name_english")),
            row.text(QStringLiteral("revelation")),      row.integer(QStringLiteral("ayah_count")),
            row.integer(QStringLiteral("first_ayah_id"))};
}

QString SurahRow::toString() const
{
    return QStringLiteral("SurahRow(number: %1, nameArabic: %2, nameTranslit: %3, nameEnglish: %4, revelation: %5, "
                          "ayahCount: %6, firstAyahId: %7)")
        .arg(number)
        .arg(nameArabic, nameTranslit, nameEnglish, revelation)
        .arg(ayahCount)
        .arg(firstAyahId);
}

AyahRow AyahRow::map(const QuranSqlRow& row)
{
    return {row.integer(QStringLiteral("id")),          row.integer(QStringLiteral("surah")),
            row.integer(QStringLiteral("ayah")),        row.text(QStringLiteral("text_uthmani")),
            row.text(QStringLiteral("text_search")),    row.integer(QStringLiteral("page")),
            row.integer(QStringLiteral("juz")),         row.integer(QStringLiteral("hizb_quarter")),
            row.boolean(QStringLiteral("sajda"))};
}

QString AyahRow::toString() const
{
    // Each arg call fills the lowest markers left: three numbers take %1 to %3, both texts %4 and
    // %5 together, the rest %6 to %9.
    return QStringLiteral("AyahRow(id: %1, surah: %2, ayah: %3, textUthmani: %4, textSearch: %5, page: %6, juz: %7, "
                          "hizbQuarter: %8, sajda: %9)")
        .arg(id)
        .arg(surah)
        .arg(ayah)
        .arg(textUthmani, textSearch)
        .arg(page)
        .arg(juz)
        .arg(hizbQuarter)
        .arg(sajda ? QStringLiteral("true") : QStringLiteral("false"));
}

MetaRow MetaRow::map(const QuranSqlRow& row)
{
    return {row.text(QStringLiteral("key")), row.text(QStringLiteral("value"))};
}

QString MetaRow::toString() const
{
    return QStringLiteral("MetaRow(key: %1, value: %2)").arg(key, value);
}

}  // namespace velu
