#include "l10n/gen/app_localizations.h"

#include "core/l10n/interface_language.h"

namespace velu {

// The interface language at that point of the tree, never the system's: a
// widget built before it joins the window reads the one the program resolved.
const AppLocalizations& AppLocalizations::of(const QWidget* widget)
{
    return lookupAppLocalizations(interfaceLanguageOf(widget));
}

}  // namespace velu
