#pragma once

#include "core/state/state.h"

class QWidget;

namespace velu {

// Asks whether to allow on-time alerts: "Not now" or "Allow"; only "Allow"
// requests exact timing. Any other way of closing counts as "Not now".
// Completes when the dialog is closed (and the request, if any, has ended).
QCoro::Task<void> showExactAlarmsDialog(QWidget* context, Scope& scope);

}  // namespace velu
