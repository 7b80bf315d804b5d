#pragma once

#include <QCoro/QCoroTask>

#include <functional>

class QWidget;

namespace velu {

// The Quran text settings sheet. The reader installs how it opens; until then
// there is no sheet and the call completes at once.
using QuranTextSheetOpener = std::function<QCoro::Task<void>(QWidget* context)>;
void setQuranTextSheetOpener(QuranTextSheetOpener opener);

// Completes when the sheet has closed.
QCoro::Task<void> showQuranTextSheet(QWidget* context);

}  // namespace velu
