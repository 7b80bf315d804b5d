#include "features/prayer_times/domain/hijri.h"

#include <QHash>
#include <QThreadPool>
#include <QTimeZone>

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <memory>
#include <string_view>

namespace velu {

namespace {

// An Umm al-Qura calendar in GMT; null when ICU cannot make one.
std::unique_ptr<icu::Calendar> createUmAlQuraCalendar()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> created(icu::Calendar::createInstance(
        icu::TimeZone::getGMT()->clone(), icu::Locale("en@calendar=islamic-umalqura"), status));
    if (U_FAILURE(status) || !created || std::string_view(created->getType()) != "islamic-umalqura")
        return nullptr;
    return created;
}

// Creating an ICU calendar costs far more than using one, and prayer days ask once
// per day; one calendar per thread keeps it cheap without sharing state.
icu::Calendar* umAlQuraCalendar()
{
    thread_local std::unique_ptr<icu::Calendar> calendar;
    thread_local bool failed = false;
    if (!calendar && !failed) {
        calendar = createUmAlQuraCalendar();
        failed = !calendar;
    }
    return calendar.get();
}

std::optional<HijriDate> convert(const QDate& date)
{
    icu::Calendar* calendar = umAlQuraCalendar();
    if (!calendar)
        return std::nullopt;
    // Noon UTC keeps the civil date away from any day boundary of the converter.
    const QDateTime noon(date, QTime(12, 0), Qt::UTC);
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(static_cast<UDate>(noon.toMSecsSinceEpoch()), status);
    const int day = calendar->get(UCAL_DATE, status);
    const int month = calendar->get(UCAL_MONTH, status) + 1;
    const int year = calendar->get(UCAL_EXTENDED_YEAR, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return HijriDate{day, month, year};
}

}  // namespace

std::optional<HijriDate> hijriFor(const QDate& date)
{
    if (!date.isValid())
        return std::nullopt;
    // The converter is slow and the same few days are asked for again and again
    // (every prayer view tick, every re-plan); a small per-thread memo keeps it cheap.
    thread_local QHash<qint64, HijriDate> memo;
    const qint64 key = date.toJulianDay();
    if (const auto it = memo.constFind(key); it != memo.cend())
        return *it;
    const std::optional<HijriDate> hijri = convert(date);
    if (hijri) {
        if (memo.size() > 1024)
            memo.clear();
        memo.insert(key, *hijri);
    }
    return hijri;
}

std::optional<HijriDate> hijriFor(const QDateTime& date)
{
    return hijriFor(date.date());
}

bool isRamadan(const QDate& date)
{
    const auto hijri = hijriFor(date);
    return hijri && hijri->month == 9;
}

void prepareHijriConverter()
{
    // A calendar made and dropped: ICU keeps the shared data, and the pool thread
    // keeps no calendar of its own that would outlive ICU at exit.
    QThreadPool::globalInstance()->start([] { createUmAlQuraCalendar(); });
}

}  // namespace velu
