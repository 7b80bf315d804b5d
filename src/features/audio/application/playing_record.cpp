/*
 * Reduces the states of the two drivers to one optional record, recomputed when a watched state
 * changes.
 */
#include "features/audio/application/playing_record.h"

#include "features/audio/application/plan_player.h"
#include "features/audio/application/recitation_controller.h"

namespace velu {

const Provider<std::optional<PlayingRecord>> playingProvider{
    "playingProvider", [](Ref& ref) -> std::optional<PlayingRecord> {
        // The plan player wins when both report playing.
        const PlanPlayback& plan = ref.watch(planPlayerProvider);
        if (plan.status == PlanStatus::playing) {
            if (const std::optional<PlanTrack> track = plan.track())
                return PlayingRecord{plan.ayah, track->surah};
        }
        // Also reached while a plan is loading, paused or in error, since only `playing` counts
        // above; if the single recitation is not playing either, the result is empty.
        const RecitationState& single = ref.watch(recitationProvider);
        if (single.status == RecitationStatus::playing && single.surah)
            return PlayingRecord{single.ayah, *single.surah};
        return std::nullopt;
    }};

}  // namespace velu
