#pragma once

#include "core/state/state.h"
#include "data/quran_db/quran_database.h"
#include "features/quran/data/quran_repository.h"

namespace velu {

// The one QuranRepository of the scope, over quranDatabaseProvider's database.
inline const Provider<std::shared_ptr<QuranRepository>> quranRepositoryProvider{
    "quranRepositoryProvider",
    [](Ref& ref) { return std::make_shared<QuranRepository>(ref.watch(quranDatabaseProvider)); }};

}  // namespace velu
