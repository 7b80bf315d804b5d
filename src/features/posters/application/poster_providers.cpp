/*
 * Loads what a poster shows: the verses of a range, and the translation entries of the active pack
 * for a range of ids. Both are provider families keyed by a pair of bounds, dispose themselves
 * once unused and do not retry.
 */
#include "features/posters/application/poster_providers.h"

#include "features/quran/application/quran_verses.h"
#include "features/translations/application/translation_providers.h"

namespace velu {

const FutureProviderFamily<QList<Ayah>, std::pair<AyahRef, AyahRef>> posterAyatProvider{
    "posterAyatProvider",
    [](Ref& ref, const std::pair<AyahRef, AyahRef>& range) -> QCoro::Task<QList<Ayah>> {
        const auto repository = ref.watch(quranVersesProvider);
        co_return co_await repository->range(range.first, range.second);
    },
    ProviderOptions{AutoDispose, neverRetry}};

const FutureProviderFamily<QHash<int, TranslationEntry>, std::pair<int, int>> posterTranslationProvider{
    "posterTranslationProvider",
    [](Ref& ref, const std::pair<int, int>& ids) -> QCoro::Task<QHash<int, TranslationEntry>> {
        // Watched, so that switching or removing the pack loads the entries again; without a pack
        // the result is an empty map, not an error.
        const std::optional<InstalledPackRow> active = ref.watch(activePackProvider);
        if (!active)
            co_return QHash<int, TranslationEntry>{};
        const auto repository = ref.watch(translationsRepositoryProvider);
        const QString key = active->key;
        co_return co_await repository->ayat(key, ids.first, ids.second);
    },
    ProviderOptions{AutoDispose, neverRetry}};

}  // namespace velu
