#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

namespace velu {

// One result row of a query, its columns addressed by name.
class QuranSqlRow
{
public:
    using Columns = std::shared_ptr<const QHash<QString, int>>;
    QuranSqlRow(Columns columns, QVariantList values)
        : m_columns(std::move(columns))
        , m_values(std::move(values))
    {
    }

    // The value of a column; a missing column or a NULL fails the read.
    qint64 integer(const QString& column) const;
    QString text(const QString& column) const;
    bool boolean(const QString& column) const { return integer(column) != 0; }

private:
    const QVariant& value(const QString& column) const;
    Columns m_columns;
    QVariantList m_values;
};

// A row of the "surahs" table.
struct SurahRow
{
    qint64 number = 0;
    QString nameArabic;
    QString nameTranslit;
    QString nameEnglish;
    QString revelation;
    qint64 ayahCount = 0;
    qint64 firstAyahId = 0;

    static SurahRow map(const QuranSqlRow& row);
    QString toString() const;
    friend bool operator==(const SurahRow&, const SurahRow&) = default;
};

// A row of the "ayat" table.
struct AyahRow
{
    qint64 id = 0;
    qint64 surah = 0;
    qint64 ayah = 0;
    QString textUthmani;
    QString textSearch;
    qint64 page = 0;
    qint64 juz = 0;
    qint64 hizbQuarter = 0;
    bool sajda = false;

    static AyahRow map(const QuranSqlRow& row);
    QString toString() const;
    friend bool operator==(const AyahRow&, const AyahRow&) = default;
};

// A row of the "quran_meta" table; nothing reads it at run time.
struct MetaRow
{
    QString key;
    QString value;

    static MetaRow map(const QuranSqlRow& row);
    QString toString() const;
    friend bool operator==(const MetaRow&, const MetaRow&) = default;
};

}  // namespace velu
