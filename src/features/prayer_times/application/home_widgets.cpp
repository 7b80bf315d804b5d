/*
 * Do-nothing store: save() drops the record and update() has nothing to redraw.
 */
#include "features/prayer_times/application/home_widgets.h"

namespace velu {

QCoro::Task<void> PlatformHomeWidgets::save(QMap<QString, QString>)
{
    co_return;
}

QCoro::Task<void> PlatformHomeWidgets::update()
{
    co_return;
}

}  // namespace velu
