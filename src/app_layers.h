#pragma once

#include "core/state/state.h"

class QWidget;

namespace velu {

// Wraps the routed content (every screen of every tab) in the application-wide
// layers, which live as long as the scope: tab switches and page changes keep
// them. Outermost is QuranTextScope (the Quran text settings), innermost
// PrayerSchedulerBinding, the re-planning of notifications.
QWidget* buildAppLayers(Scope& scope, QWidget* routedContent, QWidget* parent);

}  // namespace velu
