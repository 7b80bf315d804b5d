#include "features/quran/data/quran_repository.h"

#include "core/text/normalize_arabic.h"
#include "data/quran_db/quran_database.h"
#include "features/quran/domain/invalid_quran_ref.h"

namespace velu {
namespace {

Ayah toAyah(const AyahRow& row)
{
    return {int(row.id), {int(row.surah), int(row.ayah)}, row.textUthmani, int(row.page), int(row.juz)};
}

}  // namespace

QuranRepository::QuranRepository(std::shared_ptr<QuranDatabase> db) : m_db(std::move(db)) {}

QCoro::Task<QList<Surah>> QuranRepository::surahs()
{
    // QCoro 0.8 moves from an lvalue handed to co_return: return a copy, never the cache.
    if (m_surahs) {
        co_return QList<Surah>(*m_surahs);
    }
    const Surahs table = m_db->surahs();
    // Statements are built before co_await: GCC 12 mishandles the temporaries
    // of an initializer list inside a co_await expression.
    auto query = m_db->connection().select(table);
    query.orderBy({table.number.asc()});
    const QList<SurahRow> rows = co_await query.get();
    QList<Surah> list;
    list.reserve(rows.size());
    for (const SurahRow& r : rows) {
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
    const Ayat table = m_db->ayat();
    auto query = m_db->connection().select(table);
    query.where(table.surah.equals(ref.surah) && table.ayah.equals(ref.ayah));
    // No row is the access layer's failure for a missing single row.
    const AyahRow row = co_await query.getSingle();
    co_return int(row.id);
}

QCoro::Task<QList<Ayah>> QuranRepository::ayat(Expr where, std::optional<qint64> limit)
{
    const Ayat table = m_db->ayat();
    auto query = m_db->connection().select(table);
    query.where(where).orderBy({table.id.asc()});
    if (limit)
        query.limit(*limit);
    const QList<AyahRow> rows = co_await query.get();
    QList<Ayah> out;
    out.reserve(rows.size());
    for (const AyahRow& row : rows)
        out.append(toAyah(row));
    co_return out;
}

QCoro::Task<QList<Ayah>> QuranRepository::range(AyahRef from, AyahRef to)
{
    const int first = co_await idOf(from);
    const int last = co_await idOf(to);
    if (last < first)
        throw InvalidQuranRef::reversedRange(from.toString(), to.toString());
    const Expr where = m_db->ayat().id.isBetween(first, last);
    co_return co_await ayat(where);
}

QCoro::Task<QList<Ayah>> QuranRepository::page(int p)
{
    if (p < 1 || p > kPages)
        throw InvalidQuranRef::page(p);
    const Expr where = m_db->ayat().page.equals(p);
    co_return co_await ayat(where);
}

QCoro::Task<QList<Ayah>> QuranRepository::ayatOfSurah(int s)
{
    co_await surah(s);
    const Expr where = m_db->ayat().surah.equals(s);
    co_return co_await ayat(where);
}

QCoro::Task<QList<Ayah>> QuranRepository::byIds(QList<int> ids)
{
    if (ids.isEmpty()) {
        co_return QList<Ayah>{};
    }
    QList<qint64> values;
    values.reserve(ids.size());
    for (int id : ids)
        values.append(id);
    const Expr where = m_db->ayat().id.isIn(values);
    co_return co_await ayat(where);
}

QCoro::Task<int> QuranRepository::firstPageOfJuz(int j)
{
    if (j < 1 || j > kJuz)
        throw InvalidQuranRef::juz(j);
    const QString sql = QStringLiteral("SELECT min(page) AS page FROM ayat WHERE juz = ?");
    const QList<SqlValue> args{qint64(j)};
    const QList<SqlRow> rows = co_await m_db->connection().customSelect(sql, args);
    // min() over no rows is NULL, which the read refuses like a missing row.
    co_return int(rows.value(0).read<qint64>(QStringLiteral("page")));
}

QCoro::Task<QList<Ayah>> QuranRepository::search(QString query)
{
    // The Quran never holds the letters of an Urdu keyboard: its search column is
    // normalizeArabic's, and the query reads them as the Arabic ones.
    const QString folded = searchForm(query);
    if (folded.isEmpty()) {
        co_return QList<Ayah>{};
    }
    const Expr column = m_db->ayat().textSearch;
    const Expr where = Expr::raw(QStringLiteral("instr(%1, ?) > 0").arg(column.sql), {folded});
    co_return co_await ayat(where, kSearchLimit);
}

}  // namespace velu
