/*
 * Forwards verse reads to the watched Quran repository and returns its results unchanged.
 */
#include "features/quran/application/quran_verses.h"

#include "features/quran/data/quran_repository_provider.h"

namespace velu {

QuranVerses::QuranVerses(std::shared_ptr<QuranRepository> repository) : m_repository(std::move(repository)) {}

QCoro::Task<QList<Ayah>> QuranVerses::range(AyahRef from, AyahRef to) const
{
    // The coroutine frame holds its own reference, so the repository outlives the query even when
    // this object is destroyed while the read is suspended.
    const std::shared_ptr<QuranRepository> repository = m_repository;
    co_return co_await repository->range(from, to);
}

QCoro::Task<QList<Ayah>> QuranVerses::byIds(QList<int> ids) const
{
    const std::shared_ptr<QuranRepository> repository = m_repository;
    co_return co_await repository->byIds(std::move(ids));
}

const Provider<std::shared_ptr<const QuranVerses>> quranVersesProvider{
    "quranVersesProvider",
    [](Ref& ref) { return std::make_shared<const QuranVerses>(ref.watch(quranRepositoryProvider)); }};

}  // namespace velu
