#pragma once

#include "core/state/state.h"
#include "features/quran/application/quran_verses.h"
#include "features/quran/domain/ayah.h"

#include <stdexcept>

namespace velu {

// The supplication said between the Yemeni Corner and the Black Stone.
inline constexpr AyahRef kTawafAyah{2, 201};

// The verse 2:201, read once and kept while the application runs. Like the
// other Quran data it never retries: a failure leaves the verse off the page.
inline const FutureProvider<Ayah> tawafAyahProvider{
    "tawafAyahProvider",
    [](Ref& ref) -> QCoro::Task<Ayah> {
        const auto repository = ref.watch(quranVersesProvider);
        const QList<Ayah> verses = co_await repository->range(kTawafAyah, kTawafAyah);
        if (verses.isEmpty())
            throw std::runtime_error("verse 2:201 missing from the Quran text");
        co_return verses.first();
    },
    ProviderOptions{KeepAlive, neverRetry}};

}  // namespace velu
