#include "l10n/gen/app_localizations.h"

#include <QWidget>

namespace velu {

// The root view sets the resolved locale on its widget; children inherit it.
const AppLocalizations& AppLocalizations::of(const QWidget* widget)
{
    return lookupAppLocalizations(widget ? widget->locale() : QLocale());
}

}  // namespace velu
