#include "features/audio/application/plan_player.h"

namespace velu {

QCoro::Task<void> PlanPlayer::stop()
{
    setState(PlanPlayerState{});
    co_return;
}

}  // namespace velu
