#pragma once

#include "features/prayer_times/domain/place.h"
#include "features/prayer_times/domain/prayer_day.h"

#include <QDateTime>
#include <QString>

class QWidget;

namespace velu {

class AppLocalizations;

// The forms of formatPrayerTimeIn and placeNameIn for a point of the widget
// tree: its catalogue and language.
QString formatPrayerTime(const QWidget* widget, const QDateTime& instant, const QString& zoneId);
QString placeName(const QWidget* widget, const Place& place);

// "in 5 min" below an hour, else "in 2 h 7 min": whole minutes from now to at,
// truncated, clamped to 0..1440.
QString formatCountdown(const QWidget* widget, const QDateTime& now, const QDateTime& at);
QString formatCountdownIn(const AppLocalizations& l10n, const QString& language, const QDateTime& now,
                          const QDateTime& at);

// "7 Ramadan 1447 AH" (Umm al-Qura); empty when the date does not convert.
QString formatHijri(const QWidget* widget, const QDateTime& date);
QString formatHijriIn(const AppLocalizations& l10n, const QString& language, const QDate& date);

// Why today's times, or tomorrow's (and with them the next prayer's), can't
// be computed, in words.
QString noTimesToday(const AppLocalizations& l10n, NoTimesCause cause);
QString nextUnknownLine(const AppLocalizations& l10n, NoTimesCause cause);

// The toolkit's full date (weekday, day, month, year) for the widget's locale.
QString formatFullDate(const QWidget* widget, const QDate& date);

}  // namespace velu
