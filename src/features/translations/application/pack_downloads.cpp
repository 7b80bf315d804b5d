#include "features/translations/application/pack_downloads.h"

#include "features/translations/application/pack_ops.h"

namespace velu {

QCoro::Task<void> PackDownloads::cancelAll()
{
    // Made when it was not, so that no download starts behind the reset either.
    co_await m_scope->notifier(packOpsProvider).cancelAll();
}

void PackDownloads::resume()
{
    if (m_scope->contains(packOpsProvider))
        m_scope->notifier(packOpsProvider).resume();
}

}  // namespace velu
