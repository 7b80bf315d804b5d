/*
 * Formats instants and wall times on the 12-hour clock and picks a place's name for a language.
 * Instants are first converted to the place's zone and then take the same path as plain times.
 */
#include "features/prayer_times/application/prayer_time_format.h"

#include "core/text/digits.h"
#include "core/time/time_zones.h"
#include "l10n/gen/app_localizations.h"

namespace velu {

QString formatPrayerTimeIn(const AppLocalizations& l10n, const QString& language, const QDateTime& instant,
                           const QString& zoneId)
{
    return formatClockTimeIn(l10n, language, instant.toTimeZone(timeZoneById(zoneId)).time());
}

QString formatClockTimeIn(const AppLocalizations& l10n, const QString& language, const QTime& wall)
{
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = wall.hour() % 12 == 0 ? 12 : wall.hour() % 12;
    QString minutes = localizedDigits(wall.minute(), language);
    // Minute 7 becomes "07", padded with the language's own zero.
    if (minutes.size() < 2)
        minutes.prepend(localizedDigits(0, language));
    // Noon counts as afternoon and midnight as morning.
    const QString marker = wall.hour() >= 12 ? l10n.prayerTimePm() : l10n.prayerTimeAm();
    return localizedDigits(hour12, language) + u':' + minutes + u' ' + marker;
}

QString placeNameIn(const QString& language, const Place& place)
{
    if (language == QLatin1String("en"))
        return place.name;
    return place.nameAr.value_or(place.name);
}

}  // namespace velu
