#pragma once

#include "core/state/state.h"
#include "features/quran/domain/ayah.h"
#include "features/translations/domain/translation_settings.h"

#include <QHash>
#include <QList>
#include <QString>

#include <utility>

namespace velu {

// The verses of every Quranic range (the 41 duas and the five adhkar), by dua
// key, read one range after another; complete only once all are read. Kept
// for the scope and never retried, as the other Quran data.
using DuaAyat = QHash<QString, QList<Ayah>>;
extern const FutureProvider<DuaAyat> quranicDuaAyatProvider;

// The active pack's entries for a span of global verse ids (first, last),
// keyed by verse id; empty without an active pack. Goes with its last card.
extern const FutureProviderFamily<QHash<int, TranslationEntry>, std::pair<int, int>> duaTranslationProvider;

}  // namespace velu
