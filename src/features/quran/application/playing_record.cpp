/*
 * Reduces the recitation state to the verse now playing, and to nothing when it is paused, stopped
 * or has no surah, recomputing whenever that state changes.
 */
#include "features/quran/application/playing_record.h"

#include "features/audio/application/recitation_controller.h"

namespace velu {

const Provider<std::optional<PlayingRecord>> playingProvider{
    "playingProvider", [](Ref& ref) -> std::optional<PlayingRecord> {
        const RecitationState& single = ref.watch(recitationProvider);
        if (single.status == RecitationStatus::playing && single.surah)
            return PlayingRecord{single.ayah, *single.surah};
        return std::nullopt;
    }};

}  // namespace velu
