#pragma once

#include "core/state/state.h"

#include <QCoro/QCoroTask>

#include <functional>

class QWidget;

namespace velu {

// Opens the Quran text settings sheet over `context`'s window; completes when
// it closes. Other features (the More page) open it through this provider,
// without the Quran reader's presentation headers: the presentation layer
// defines the provider with the sheet itself, and a test may override it.
using QuranTextSheetOpener = std::function<QCoro::Task<void>(QWidget* context)>;
extern const Provider<QuranTextSheetOpener> quranTextSheetOpenerProvider;

}  // namespace velu
