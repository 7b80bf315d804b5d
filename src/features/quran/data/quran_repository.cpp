#include "features/quran/data/quran_repository.h"

#include "core/text/normalize_arabic.h"
#include "data/quran_db/quran_database.h"
#include "features/quran/domain/invalid_quran_ref.h"

namespace velu {
namespace {

const QString kAyahColumns = QStringLiteral("SELECT id, surah, ayah, text_uthmani, page, juz FROM ayat WHERE ");

Ayah toAyah(const QuranSqlRow& row)
{
    return {int(row.integer(QStringLiteral("id"))),
            {int(row.integer(QStringLiteral("surah"))), int(row.integer(QStringLiteral("ayah")))},
            row.text(QStringLiteral("text_uthmani")),
            int(row.integer(QStringLiteral("page"))),
            int(row.integer(QStringLiteral("juz")))};
}

// The single row a lookup must find; none is the database layer's failure.
const QuranSqlRow& single(const QList<QuranSqlRow>& rows, const QString& what)
{
    if (rows.size() != 1)
        throw QuranDatabaseError(QStringLiteral("expected one row for %1, got %2").arg(what).arg(rows.size()).toStdString());
    return rows.first();
}

}  // namespace

QuranRepository::QuranRepository(std::shared_ptr<QuranDatabase> db)
    : m_db(std::move(db))
{
}

QCoro::Task<QList<Surah>> QuranRepository::surahs()
{
    // QCoro 0.8 moves from an lvalue handed to co_return: return a copy, never the cache.
    if (m_surahs)
        co_return QList<Surah>(*m_surahs);
    const QString sql = QStringLiteral("SELECT * FROM surahs ORDER BY number ASC");
    const QList<QuranSqlRow> rows = co_await m_db->select(sql);
    QList<Surah> list;
    list.reserve(rows.size());
    for (const QuranSqlRow& row : rows) {
        const SurahRow r = SurahRow::map(row);
        list.append({int(r.number), r.nameArabic, r.nameTranslit, r.nameEnglish, revelationByName(r.revelation),
                     int(r.ayahCount)});
    }
    m_surahs = list;
    co_return list;
}

QCoro::Task<Surah> QuranRepository::surah(int n)
{
    const QList<Surah> all = co_await surahs();
    if (n < 1 || n > all.size())
        throw InvalidQuranRef::surah(n);
    co_return all[n - 1];
}

QCoro::Task<int> QuranRepository::idOf(AyahRef ref)
{
    const Surah s = co_await surah(ref.surah);
    if (ref.ayah < 1 || ref.ayah > s.ayahCount)
        throw InvalidQuranRef::ayah(ref.surah, ref.ayah);
    const QString sql = QStringLiteral("SELECT id FROM ayat WHERE surah = ? AND ayah = ?");
    // GCC 12 loses an initializer list's array inside co_await; name it first.
    QVariantList variables{ref.surah, ref.ayah};
    const QList<QuranSqlRow> rows = co_await m_db->select(sql, std::move(variables));
    co_return int(single(rows, ref.toString()).integer(QStringLiteral("id")));
}

QCoro::Task<QList<Ayah>> QuranRepository::ayat(QString where, QVariantList variables, QString tail)
{
    const QString sql = kAyahColumns + where + QStringLiteral(" ORDER BY id ASC") + tail;
    const QList<QuranSqlRow> rows = co_await m_db->select(sql, std::move(variables));
    QList<Ayah> out;
    out.reserve(rows.size());
    for (const QuranSqlRow& row : rows)
        out.append(toAyah(row));
    co_return out;
}

QCoro::Task<QList<Ayah>> QuranRepository::range(AyahRef from, AyahRef to)
{
    const int first = co_await idOf(from);
    const int last = co_await idOf(to);
    if (last < first)
        throw InvalidQuranRef::reversedRange(from.toString(), to.toString());
    const QString where = QStringLiteral("id BETWEEN ? AND ?");
    QVariantList variables{first, last};
    co_return co_await ayat(where, std::move(variables));
}

QCoro::Task<QList<Ayah>> QuranRepository::page(int p)
{
    if (p < 1 || p > kPages)
        throw InvalidQuranRef::page(p);
    const QString where = QStringLiteral("page = ?");
    QVariantList variables{p};
    co_return co_await ayat(where, std::move(variables));
}

QCoro::Task<QList<Ayah>> QuranRepository::ayatOfSurah(int s)
{
    co_await surah(s);
    const QString where = QStringLiteral("surah = ?");
    QVariantList variables{s};
    co_return co_await ayat(where, std::move(variables));
}

QCoro::Task<QList<Ayah>> QuranRepository::byIds(QList<int> ids)
{
    if (ids.isEmpty())
        co_return QList<Ayah>{};
    QString marks;
    QVariantList variables;
    variables.reserve(ids.size());
    for (int id : ids) {
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        variables.append(id);
    }
    const QString where = QStringLiteral("id IN (%1)").arg(marks);
    co_return co_await ayat(where, std::move(variables));
}

QCoro::Task<int> QuranRepository::firstPageOfJuz(int j)
{
    if (j < 1 || j > kJuz)
        throw InvalidQuranRef::juz(j);
    const QString sql = QStringLiteral("SELECT min(page) AS page FROM ayat WHERE juz = ?");
    QVariantList variables{j};
    const QList<QuranSqlRow> rows = co_await m_db->select(sql, std::move(variables));
    // min() over no rows is NULL, which fails the read like a missing row.
    co_return int(single(rows, QStringLiteral("juz %1").arg(j)).integer(QStringLiteral("page")));
}

QCoro::Task<QList<Ayah>> QuranRepository::search(QString query)
{
    const QString folded = normalizeArabic(query);
    if (folded.isEmpty())
        co_return QList<Ayah>{};
    const QString where = QStringLiteral("instr(text_search, ?) > 0");
    const QString limit = QStringLiteral(" LIMIT %1").arg(kSearchLimit);
    QVariantList variables{folded};
    co_return co_await ayat(where, std::move(variables), limit);
}

}  // namespace velu
