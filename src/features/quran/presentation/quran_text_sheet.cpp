#include "features/quran/presentation/quran_text_sheet.h"

namespace velu {

namespace {
QuranTextSheetOpener& opener()
{
    static QuranTextSheetOpener instance;
    return instance;
}
}  // namespace

void setQuranTextSheetOpener(QuranTextSheetOpener next)
{
    opener() = std::move(next);
}

QCoro::Task<void> showQuranTextSheet(QWidget* context)
{
    if (const QuranTextSheetOpener open = opener())
        co_await open(context);
}

}  // namespace velu
