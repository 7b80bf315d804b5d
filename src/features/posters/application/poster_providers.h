#pragma once

#include "core/state/state.h"
#include "features/quran/domain/ayah.h"
#include "features/quran/domain/ayah_ref.h"
#include "features/translations/domain/translation_settings.h"

#include <QHash>
#include <QList>

#include <utility>

namespace velu {

// The verses of a range within one surah, in order; an invalid range is the
// provider's error. Goes with the last poster that shows it.
extern const FutureProviderFamily<QList<Ayah>, std::pair<AyahRef, AyahRef>> posterAyatProvider;

// The active pack's entries for global verse ids first..last, by id; empty
// without an active pack. Goes with the last poster that shows it.
extern const FutureProviderFamily<QHash<int, TranslationEntry>, std::pair<int, int>> posterTranslationProvider;

}  // namespace velu
