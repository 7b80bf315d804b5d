#pragma once

#include "core/state/state.h"
#include "features/quran/application/quran_verses.h"
#include "features/quran/domain/ayah.h"
#include "features/zikr/domain/zikr.h"

namespace velu {

// The verses of a zikr's Quran range, for the counting screen and the zikr
// poster. Dropped when no screen watches it; like the other Quran data
// providers it never retries (a failed load leaves the block empty).
inline const FutureProviderFamily<QList<Ayah>, QuranRangeSource> rangeAyatProvider{
    "rangeAyatProvider",
    [](Ref& ref, const QuranRangeSource& source) -> QCoro::Task<QList<Ayah>> {
        const QuranRangeSource range = source;
        const auto repository = ref.watch(quranVersesProvider);
        co_return co_await repository->range(range.from, range.to);
    },
    ProviderOptions{AutoDispose, neverRetry}};

}  // namespace velu
