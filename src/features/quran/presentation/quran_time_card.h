#pragma once

#include "core/state/state.h"

#include <functional>

class QWidget;

namespace velu {

// Builds the home page's "Your Quran time" card (key "home-quran-time"), or
// null when there is none to show. The Quran time tracker installs its card
// here; until then the home page shows nothing in its place.
using HomeCardBuilder = std::function<QWidget*(Scope& scope, QWidget* parent)>;
inline const Provider<HomeCardBuilder> quranTimeCardProvider{
    "quranTimeCardProvider", [](Ref&) { return HomeCardBuilder([](Scope&, QWidget*) -> QWidget* { return nullptr; }); }};

}  // namespace velu
