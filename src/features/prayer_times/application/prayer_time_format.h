#pragma once

#include "features/prayer_times/domain/place.h"

#include <QDateTime>
#include <QString>

namespace velu {

class AppLocalizations;

// A prayer time on the 12-hour clock in the named IANA zone: the hour without a
// leading zero, two-digit minutes, both in the language's digits, and the
// catalogue's morning or afternoon marker ("5:07 AM", "٥:٠٧ ص"). Throws
// LocationNotFoundException for a zone the database lacks.
QString formatPrayerTimeIn(const AppLocalizations& localizations, const QString& language, const QDateTime& instant,
                           const QString& zoneId);
// A time of day in the same form: the application's one clock format, so a
// reminder's time reads as the prayer times beside it do.
QString formatClockTimeIn(const AppLocalizations& localizations, const QString& language, const QTime& wall);

// The place's name for a language: the English name for "en", else its Arabic name
// when it has one.
QString placeNameIn(const QString& language, const Place& place);

}  // namespace velu
