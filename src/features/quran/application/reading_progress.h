#pragma once

#include "core/state/state.h"
#include "features/quran/domain/ayah_ref.h"

#include <optional>

namespace velu {

// The last read verse from the reading_progress table, or none. The reader
// feeds it; until the reader exists nothing is recorded, so it gives none.
inline const StreamProvider<std::optional<AyahRef>> readingProgressProvider{
    "readingProgressProvider",
    [](Ref&, StreamSink<std::optional<AyahRef>>& sink) { sink.add(std::nullopt); }};

}  // namespace velu
