/*
 * Maps each prayer to its catalogue text through one getter per enumerator.
 */
#include "features/prayer_times/application/prayer_name.h"

#include "l10n/gen/app_localizations.h"

namespace velu {

QString prayerName(const AppLocalizations& l10n, Prayer prayer)
{
    switch (prayer) {
    case Prayer::fajr:
        return l10n.prayerFajr();
    case Prayer::sunrise:
        return l10n.prayerSunrise();
    case Prayer::dhuhr:
        return l10n.prayerDhuhr();
    case Prayer::asr:
        return l10n.prayerAsr();
    case Prayer::maghrib:
        return l10n.prayerMaghrib();
    case Prayer::isha:
        return l10n.prayerIsha();
    }
    // Reached only by a value outside the enumerators, which yields an empty name.
    return {};
}

}  // namespace velu
