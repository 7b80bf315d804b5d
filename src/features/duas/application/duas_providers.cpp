/*
 * Supplies the duas with verses and translations: one provider gathers the verses of all ranges
 * into a single map, the other looks up the active pack's entries for one span of verse ids.
 */
#include "features/duas/application/duas_providers.h"

#include "features/duas/domain/quranic_duas.h"
#include "features/quran/application/quran_verses.h"
#include "features/translations/application/translation_providers.h"

namespace velu {

const FutureProvider<DuaAyat> quranicDuaAyatProvider{
    "quranicDuaAyatProvider",
    [](Ref& ref) -> QCoro::Task<DuaAyat> {
        const auto repository = ref.read(quranVersesProvider);
        DuaAyat ayat;
        // One range after another: the Quran database has one worker anyway,
        // and the map is only of use once it is whole.
        for (const QuranicRange& range : quranicRanges())
            ayat.insert(quranicDuaKey(range), co_await repository->range(range.from, range.to));
        co_return ayat;
    },
    ProviderOptions{KeepAlive, neverRetry}};

const FutureProviderFamily<QHash<int, TranslationEntry>, std::pair<int, int>> duaTranslationProvider{
    "duaTranslationProvider",
    [](Ref& ref, const std::pair<int, int>& span) -> QCoro::Task<QHash<int, TranslationEntry>> {
        const std::optional<InstalledPackRow> active = ref.watch(activePackProvider);
        // Without a pack the lookup ends here, before the repository and the installed packs are
        // watched.
        if (!active)
            co_return QHash<int, TranslationEntry>{};
        const auto repository = ref.watch(translationsRepositoryProvider);
        // The value is dropped; the call is there for the dependency, so a change of the installed
        // packs runs the lookup again.
        ref.watch(installedPacksProvider);
        const QString key = active->key;
        co_return co_await repository->ayat(key, span.first, span.second);
    },
    ProviderOptions{AutoDispose, neverRetry}};

}  // namespace velu
