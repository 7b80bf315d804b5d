#include "features/tawaf/application/tawaf_session.h"

#include <QLoggingCategory>

namespace velu {

Q_LOGGING_CATEGORY(lcTawaf, "velu.tawaf")

QCoro::Task<void> TawafController::next()
{
    return change(state().next());
}

QCoro::Task<void> TawafController::undo()
{
    return change(state().undo());
}

QCoro::Task<void> TawafController::reset()
{
    return change(TawafSession{});
}

QCoro::Task<void> TawafController::change(TawafSession session)
{
    try {
        co_await set(session);
    } catch (const PreferenceWriteError& e) {
        qCWarning(lcTawaf) << "rounds not written:" << e.what();
    }
}

}  // namespace velu
