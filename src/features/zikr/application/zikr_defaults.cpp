#include "features/zikr/application/zikr_defaults.h"

namespace velu {

QCoro::Task<void> ZikrDefaults::ensure(AppLocale locale)
{
    Q_UNUSED(locale);
    co_return;
}

}  // namespace velu
