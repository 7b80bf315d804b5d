#pragma once

#include "core/state/state.h"

#include <functional>

class QWidget;

namespace velu {

// Wraps the routed content (every screen of every tab) in the application-wide
// layers, which live as long as the scope: tab switches and page changes keep
// them. Outermost is QuranTextScope (the Quran text settings), then
// QuranActivityBinding (reading and listening time), innermost
// PrayerSchedulerBinding, the re-planning of notifications. The routed content
// is made by `routedContent` with its final parent: a widget tree moved under a
// styled parent afterwards is restyled whole, which start-up cannot afford.
QWidget* buildAppLayers(Scope& scope, const std::function<QWidget*(QWidget* parent)>& routedContent, QWidget* parent);

}  // namespace velu
