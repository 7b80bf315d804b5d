#include "app_layers.h"

#include "features/quran/presentation/quran_activity_binding.h"
#include "features/quran/presentation/quran_text_scope.h"
#include "prayer_scheduler_binding.h"

#include <QLayout>

namespace velu {

QWidget* buildAppLayers(Scope& scope, const std::function<QWidget*(QWidget* parent)>& routedContent, QWidget* parent)
{
    // Outermost first: the Quran text settings, the reading and listening
    // meters, then the re-planning binding.
    auto* textScope = makeAppQuranTextScope(scope, nullptr, parent);
    auto* activity = new QuranActivityBinding(scope, nullptr, textScope);
    textScope->layout()->addWidget(activity);
    auto* binding = new PrayerSchedulerBinding(scope, nullptr, activity);
    activity->setChild(binding);
    binding->setChild(routedContent(binding));
    return textScope;
}

}  // namespace velu
