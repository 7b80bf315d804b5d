/*
 * Builds the strings from the localizations on each call, so they come in the language of the
 * caller's l10n.
 */
#include "features/quran/application/quran_source_note.h"

#include "l10n/gen/app_localizations.h"

namespace velu {

QStringList quranTextCredits(const AppLocalizations& l10n)
{
    return {l10n.quranTextCredit(kTanzilUrl), l10n.quranSearchCredit(), l10n.creditsQuranMeta()};
}

QString quranSourceNote(const AppLocalizations& l10n)
{
    return l10n.quranSourceNote(kTanzilUrl);
}

}  // namespace velu
