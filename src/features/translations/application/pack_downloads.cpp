#include "features/translations/application/pack_downloads.h"

#include "features/translations/application/pack_ops.h"

namespace velu {

QCoro::Task<void> PackDownloads::cancelAll()
{
    // Nothing can run when the operations were never used in this scope.
    if (!m_scope->contains(packOpsProvider))
        co_return;
    co_await m_scope->notifier(packOpsProvider).cancelAll();
}

}  // namespace velu
