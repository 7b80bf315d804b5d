#include "app_layers.h"

#include "features/prayer_times/presentation/prayer_scheduler_binding.h"

namespace velu {

QWidget* buildAppLayers(Scope& scope, QWidget* routedContent, QWidget* parent)
{
    return new PrayerSchedulerBinding(scope, routedContent, parent);
}

}  // namespace velu
