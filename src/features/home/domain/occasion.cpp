/*
 * Decides which occasion a day carries and derives the rest from it: the words, the route, the
 * reminder and its id. The Hijri conversion underlies the choice, and a day without one can still
 * be a Friday. The functions keep no state, so the same date gives the same id on each re-plan.
 */
#include "features/home/domain/occasion.h"

#include "core/router/locations.h"
#include "core/text/digits.h"
#include "features/prayer_times/domain/hijri.h"
#include "l10n/gen/app_localizations.h"

#include <algorithm>

namespace velu {

namespace {

constexpr int kReminderDays = 21;
// The top id, 2,100,039,999, still fits a 32-bit int, whose limit is 2,147,483,647.
constexpr int kIdBase = 2'100'000'000;
constexpr int kIdSpan = 40'000;
constexpr int kRamadan = 9;

}  // namespace

std::optional<Occasion> occasionOn(const QDate& date)
{
    const auto hijri = hijriFor(date);
    if (hijri) {
        if (hijri->month == 10 && hijri->day == 1)
            return Occasion::eidFitr;
        if (hijri->month == 12 && hijri->day == 10)
            return Occasion::eidAdha;
        if (hijri->month == 12 && hijri->day == 9)
            return Occasion::arafah;
        if (hijri->month == 1 && hijri->day == 1)
            return Occasion::newYear;
    }
    // Tested ahead of Ramadan, so a Friday within the month counts as Friday here.
    if (date.dayOfWeek() == Qt::Friday)
        return Occasion::friday;
    if (hijri && hijri->month == kRamadan)
        return Occasion::ramadan;
    return std::nullopt;
}

std::optional<int> ramadanDay(const QDate& date)
{
    const auto hijri = hijriFor(date);
    if (hijri && hijri->month == kRamadan)
        return hijri->day;
    return std::nullopt;
}

OccasionCopy occasionCopy(const AppLocalizations& l, Occasion occasion, const QDate& date, const QString& language,
                          bool reminder)
{
    // The fallback 1 covers days outside Ramadan, where the number goes unused unless the caller
    // passes Ramadan itself.
    const QString n = localizedDigits(ramadanDay(date).value_or(1), language);
    switch (occasion) {
    case Occasion::eidFitr:
        return {l.occasionEidTitle(), l.occasionEidFitrBody()};
    case Occasion::eidAdha:
        return {l.occasionEidTitle(), l.occasionEidAdhaBody()};
    case Occasion::arafah:
        return {l.occasionArafahTitle(), l.occasionArafahBody()};
    case Occasion::newYear: {
        const auto hijri = hijriFor(date);
        const QString year = localizedDigits(hijri ? hijri->year : 0, language);
        return {l.occasionNewYearTitle(), l.occasionNewYearBody(year)};
    }
    case Occasion::friday:
        return {l.occasionFridayTitle(), l.occasionFridayBody()};
    case Occasion::ramadan:
        return {reminder ? l.occasionRamadanTitle() : l.occasionRamadanDayTitle(n), l.occasionRamadanBody(n)};
    }
    return {};
}

QString occasionRoute(Occasion occasion, const QDate& date)
{
    switch (occasion) {
    case Occasion::friday:
        return location::reader(18);
    case Occasion::ramadan:
        return location::juz(std::clamp(ramadanDay(date).value_or(1), 1, 30));
    default:
        return location::duas();
    }
}

int occasionReminderId(const QDate& date)
{
    const qint64 days = QDate(1970, 1, 1).daysTo(date);
    // The second modulo lifts negative remainders: one day before 1970 gives -1, then 39,999. Days
    // 40,000 apart share an id, far beyond the span of one plan.
    return kIdBase + int(((days % kIdSpan) + kIdSpan) % kIdSpan);
}

bool isOccasionReminderId(qint64 id)
{
    return id >= kIdBase && id <= kIdBase + kIdSpan - 1;
}

QList<OccasionReminder> planOccasionReminders(const QDate& from)
{
    QList<OccasionReminder> out;
    for (int i = 0; i < kReminderDays; ++i) {
        const QDate day = from.addDays(i);
        auto occasion = occasionOn(day);
        const auto inRamadan = ramadanDay(day);
        // Later days of the month are skipped, leaving a single Ramadan reminder.
        if (occasion == Occasion::ramadan && inRamadan != 1)
            continue;
        // occasionOn reports such a day as Friday; relabelling it keeps the start of Ramadan
        // announced, with one reminder for the day.
        if (occasion == Occasion::friday && inRamadan == 1)
            occasion = Occasion::ramadan;
        if (occasion)
            out.append(OccasionReminder{QDateTime(day, QTime(9, 0)), occasionReminderId(day), *occasion});
    }
    return out;
}

QString occasionDayKey(const QDate& date)
{
    // Padding gives 7 March 2025 the key 2025-03-07.
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

}  // namespace velu
