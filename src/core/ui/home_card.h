#pragma once

#include "core/state/state.h"

#include <functional>

class QWidget;

namespace velu {

// Builds one card of the home page, or null when it has none to show. Each
// feature that owns a home card offers one of these through its own provider,
// so the home page needs no feature's widgets to lay out its slots.
using HomeCardBuilder = std::function<QWidget*(Scope& scope, QWidget* parent)>;

}  // namespace velu
