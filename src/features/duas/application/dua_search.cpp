/*
 * Builds one folded string per dua and answers a query by testing each string for the folded
 * query. A string's position in m_quranic or m_user is also the dua's index in its source list, so
 * skipping an entry while building would shift every later hit.
 */
#include "features/duas/application/dua_search.h"

#include "core/text/normalize_arabic.h"
#include "features/duas/domain/quranic_duas.h"

namespace velu {

QString DuaSearch::fold(const QString& text)
{
    return searchForm(text.trimmed().toLower());
}

DuaSearch::DuaSearch(const DuaAyat& ayat, const QList<Surah>& surahs, const QList<UserDuaRow>& userDuas)
{
    const QList<QuranicRange>& duas = quranicDuas();
    m_quranic.reserve(duas.size());
    for (const QuranicRange& range : duas) {
        QStringList parts;
        for (const Ayah& ayah : ayat.value(quranicDuaKey(range)))
            parts << ayah.text;
        const int surah = range.from.surah;
        // Surah numbers start at 1 and list positions at 0, so surah 2 reads entry 1. A list still
        // empty fails the check and the names are left out.
        if (surah >= 1 && surah <= surahs.size()) {
            parts << surahs.at(surah - 1).nameTranslit << surahs.at(surah - 1).nameArabic;
        }
        parts << QStringLiteral("%1:%2").arg(surah).arg(range.from.ayah)
              << QStringLiteral("%1:%2").arg(surah).arg(range.to.ayah);
        m_quranic << fold(parts.join(u' '));
    }
    m_user.reserve(userDuas.size());
    for (const UserDuaRow& row : userDuas)
        m_user << fold(QStringList{row.title, row.arabic, row.translation, row.note}.join(u' '));
}

DuaSearch::Hits DuaSearch::find(const QString& query) const
{
    const QString folded = fold(query);
    Hits hits;
    for (int i = 0; i < m_quranic.size(); ++i) {
        if (m_quranic.at(i).contains(folded))
            hits.quranic << i;
    }
    for (int i = 0; i < m_user.size(); ++i) {
        if (m_user.at(i).contains(folded))
            hits.user << i;
    }
    return hits;
}

}  // namespace velu
