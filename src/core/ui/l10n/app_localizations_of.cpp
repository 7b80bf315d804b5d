#include "l10n/gen/app_localizations.h"

#include "core/ui/l10n/language_of.h"
#include "l10n/gen/app_localizations_of.h"

namespace velu {

const AppLocalizationsOf AppLocalizations::of{};

// The interface language at that point of the tree, never the system's: a
// widget built before it joins the window reads the one the program resolved.
const AppLocalizations& AppLocalizationsOf::operator()(const QWidget* widget) const
{
    return lookupAppLocalizations(interfaceLanguageOf(widget));
}

}  // namespace velu
