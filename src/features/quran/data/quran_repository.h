#pragma once

#include "data/db/expression.h"
#include "features/quran/domain/ayah.h"
#include "features/quran/domain/ayah_ref.h"
#include "features/quran/domain/surah.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

#include <memory>
#include <optional>

namespace velu {

class QuranDatabase;

// Read-only access to the Quran text. Every address is checked before it
// reaches the database: one outside the Quran raises InvalidQuranRef. Keeps
// the surah list after its first read. Lives as long as quranRepositoryProvider;
// UI thread only.
class QuranRepository {
public:
    static constexpr int kPages = 604;
    static constexpr int kJuz = 30;
    static constexpr int kSearchLimit = 50;

    explicit QuranRepository(std::shared_ptr<QuranDatabase> db);

    // All surahs by number; read once, then the same list.
    QCoro::Task<QList<Surah>> surahs();
    // Surah n (1-based).
    QCoro::Task<Surah> surah(int n);
    // Every verse from `from` to `to`, both included, by id; may cross surahs.
    QCoro::Task<QList<Ayah>> range(AyahRef from, AyahRef to);
    QCoro::Task<QList<Ayah>> page(int p);
    QCoro::Task<QList<Ayah>> ayatOfSurah(int s);
    // The verses whose id is listed, by id.
    QCoro::Task<QList<Ayah>> byIds(QList<int> ids);
    QCoro::Task<int> firstPageOfJuz(int j);
    // At most 50 verses whose search text contains the folded query, by id.
    QCoro::Task<QList<Ayah>> search(QString query);

private:
    QCoro::Task<int> idOf(AyahRef ref);
    QCoro::Task<QList<Ayah>> ayat(Expr where, std::optional<qint64> limit = std::nullopt);

    std::shared_ptr<QuranDatabase> m_db;
    std::optional<QList<Surah>> m_surahs;
};

}  // namespace velu
