#pragma once

#include "data/db/tables/dua_tables.h"
#include "features/duas/application/duas_providers.h"
#include "features/quran/domain/surah.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velu {

// The search texts of the duas page, folded once when the verses, the surah
// list or the user duas change, so a keystroke only folds the query and
// compares. The adhkar take no part.
class DuaSearch {
public:
    DuaSearch() = default;
    // Any of the three may be empty while it loads: a Quranic dua is then found
    // by what is known of it (its reference, once the surahs are in its names).
    DuaSearch(const DuaAyat& ayat, const QList<Surah>& surahs, const QList<UserDuaRow>& userDuas);

    // Trimmed, lower-cased and folded as every typed search is (searchForm).
    static QString fold(const QString& text);

    struct Hits {
        QList<int> quranic;  // indices into quranicDuas(), in table order
        QList<int> user;     // indices into the user duas given, in their order
        friend bool operator==(const Hits&, const Hits&) = default;
    };
    // Every dua whose text holds the folded query; all of them when it folds to nothing.
    Hits find(const QString& query) const;

private:
    QStringList m_quranic;
    QStringList m_user;
};

}  // namespace velu
