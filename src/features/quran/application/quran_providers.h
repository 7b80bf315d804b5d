#pragma once

#include "core/state/state.h"
#include "features/quran/data/quran_repository_provider.h"
#include "features/quran/domain/ayah.h"
#include "features/quran/domain/surah.h"

namespace velu {

// The Quran data providers never retry: a failed load shows the Quran load
// error until the provider is built again.

// Opens the Quran text again (installing the copy where it is missing), after
// a failure that can pass (a full disk with space freed since): every Quran
// provider is built again over the new database.
inline void reopenQuranText(Scope& scope)
{
    scope.invalidate(quranDatabaseProvider);
}

// The 114 surahs; index by surah number minus one. Kept for the scope's life.
inline const FutureProvider<QList<Surah>> surahsProvider{"surahsProvider",
                                                         [](Ref& ref) -> QCoro::Task<QList<Surah>> {
                                                             const auto repository = ref.watch(quranRepositoryProvider);
                                                             co_return co_await repository->surahs();
                                                         },
                                                         ProviderOptions{KeepAlive, neverRetry}};

inline const FutureProviderFamily<QList<Ayah>, int> surahAyatProvider{
    "surahAyatProvider",
    [](Ref& ref, const int& surah) -> QCoro::Task<QList<Ayah>> {
        const auto repository = ref.watch(quranRepositoryProvider);
        co_return co_await repository->ayatOfSurah(surah);
    },
    ProviderOptions{AutoDispose, neverRetry}};

inline const FutureProviderFamily<QList<Ayah>, int> pageAyatProvider{
    "pageAyatProvider",
    [](Ref& ref, const int& page) -> QCoro::Task<QList<Ayah>> {
        const auto repository = ref.watch(quranRepositoryProvider);
        co_return co_await repository->page(page);
    },
    ProviderOptions{AutoDispose, neverRetry}};

inline const FutureProviderFamily<QList<Ayah>, QString> searchResultsProvider{
    "searchResultsProvider",
    [](Ref& ref, const QString& query) -> QCoro::Task<QList<Ayah>> {
        const auto repository = ref.watch(quranRepositoryProvider);
        co_return co_await repository->search(query);
    },
    ProviderOptions{AutoDispose, neverRetry}};

}  // namespace velu
