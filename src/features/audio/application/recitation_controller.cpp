#include "features/audio/application/recitation_controller.h"

namespace velu {

QCoro::Task<void> RecitationController::stop()
{
    setState(RecitationState{});
    co_return;
}

}  // namespace velu
