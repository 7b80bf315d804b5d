/*
 * Checks the path from an instant, a place and settings to a list of prayer days, and from two
 * such days to the next prayer. The days start at the calendar date the instant has in the place's
 * own zone, and every expectation here builds on that: leap days, zones beside the date line,
 * Ramadan and high latitudes. The Hijri conversion is tested directly as well, also from several
 * threads at once, because the length of isha in Ramadan depends on the date. Most cases compare
 * times with each other instead of fixed clock times, so they state rules and not astronomical
 * tables.
 */
#include "core/time/time_zones.h"
#include "features/prayer_times/domain/hijri.h"
#include "features/prayer_times/domain/prayer_day.h"

#include <QTest>
#include <QThreadPool>
#include <QTimeZone>

#include <thread>

using namespace velu;

namespace {

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc());
}

// Only the coordinates and the zone differ between the tests; the names are filler.
Place placeAt(double lat, double lng, const QString& tz)
{
    return Place{QStringLiteral("Somewhere"), std::nullopt, QStringLiteral("Nowhere"), lat, lng, tz, false};
}

// The calendar date an instant has in the given zone, which may differ from its UTC date.
QDate localDate(const QDateTime& instant, const QString& tz)
{
    return instant.toTimeZone(QTimeZone(tz.toUtf8())).date();
}

}  // namespace

class PrayerDayTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first day is today at the place, not on the device.
    void firstDayIsThePlacesDate_data()
    {
        QTest::addColumn<QString>("tz");
        QTest::addColumn<double>("lng");
        QTest::addColumn<QDate>("first");
        // The instant used is 22:30 UTC on 1 March: 01:30 on 2 March in Riyadh, but 17:30 on 1
        // March in Bogota.
        QTest::newRow("UTC+3") << QStringLiteral("Asia/Riyadh") << 46.7 << QDate(2024, 3, 2);
        QTest::newRow("UTC-5") << QStringLiteral("America/Bogota") << -74.1 << QDate(2024, 3, 1);
    }
    void firstDayIsThePlacesDate()
    {
        QFETCH(QString, tz);
        QFETCH(double, lng);
        QFETCH(QDate, first);
        const auto days = prayerDaysFrom(2, utc(2024, 3, 1, 22, 30), placeAt(10, lng, tz), PrayerSettings{});
        QCOMPARE(days.size(), 2);
        QCOMPARE(days[0].date.date(), first);
        QCOMPARE(days[0].date.time(), QTime(0, 0));
        // The day's date is a local-time midnight that carries the place's calendar date. Read it
        // with date() and do not convert it to another zone, which could move it to a neighbouring
        // day.
        QCOMPARE(days[0].date.timeSpec(), Qt::LocalTime);
        QCOMPARE(days[1].date.date(), first.addDays(1));
    }

    void eightDaysAcrossTheLeapDay()
    {
        const auto days =
            prayerDaysFrom(8, utc(2024, 2, 28, 9), placeAt(21.42, 39.83, QStringLiteral("Asia/Riyadh")), {});
        QCOMPARE(days.size(), 8);
        const QList<QDate> expected = {QDate(2024, 2, 28), QDate(2024, 2, 29), QDate(2024, 3, 1), QDate(2024, 3, 2),
                                       QDate(2024, 3, 3),  QDate(2024, 3, 4),  QDate(2024, 3, 5), QDate(2024, 3, 6)};
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(days[i].date.date(), expected[i]);
            // Comparing the keys with the whole of kAllPrayers shows that no prayer is missing and
            // that the map yields them in that order.
            QCOMPARE(days[i].times.keys(), QList<Prayer>(kAllPrayers.begin(), kAllPrayers.end()));
        }
    }

    void unknownZoneFails()
    {
        // An unknown zone is an error and throws; it is not reported as an empty list, which is
        // what a place without computable days gives.
        QVERIFY_THROWS_EXCEPTION(LocationNotFoundException,
                                 prayerDaysFrom(2, utc(2024, 3, 1), placeAt(0, 0, QStringLiteral("Mars/Olympus")), {}));
    }

    // Offsets move every time, sunrise too, and keep whole minutes.
    void offsetsAreAddedAfterRounding()
    {
        const Place makkah = placeAt(21.42, 39.83, QStringLiteral("Asia/Riyadh"));
        PrayerSettings shifted;
        // Dhuhr has no entry, so it must stay where it was. The others move by minutes times 60:
        // -2 gives -120 seconds and 30 gives 1800.
        shifted.offsetsMinutes = {{Prayer::fajr, -2}, {Prayer::sunrise, 3}, {Prayer::isha, 30}};
        const auto plain = prayerDaysFrom(1, utc(2024, 5, 5), makkah, {});
        const auto moved = prayerDaysFrom(1, utc(2024, 5, 5), makkah, shifted);
        QCOMPARE(plain[0].at(Prayer::fajr).secsTo(moved[0].at(Prayer::fajr)), -120);
        QCOMPARE(plain[0].at(Prayer::sunrise).secsTo(moved[0].at(Prayer::sunrise)), 180);
        QCOMPARE(plain[0].at(Prayer::dhuhr), moved[0].at(Prayer::dhuhr));
        QCOMPARE(plain[0].at(Prayer::isha).secsTo(moved[0].at(Prayer::isha)), 1800);
        // The calculated times are already rounded to the minute and the offsets are whole
        // minutes, so no seconds may appear.
        for (const Prayer p : kAllPrayers)
            QCOMPARE(moved[0].at(p).time().second(), 0);
    }

    void nextPrayerScansStrictlyAfterNow()
    {
        const Place makkah = placeAt(21.42, 39.83, QStringLiteral("Asia/Riyadh"));
        // 06:00 UTC is 09:00 in Riyadh, so the first day is 5 May.
        const auto days = prayerDaysFrom(2, utc(2024, 5, 5, 6), makkah, {});
        const PrayerDay& today = days[0];
        const PrayerDay& tomorrow = days[1];
        // Exactly at dhuhr: asr (strictly after).
        QCOMPARE(nextPrayer(today.at(Prayer::dhuhr), today, tomorrow),
                 (NextPrayer{today.at(Prayer::asr), Prayer::asr}));
        // After fajr, sunrise is skipped.
        QCOMPARE(nextPrayer(today.at(Prayer::fajr), today, tomorrow).prayer, Prayer::dhuhr);
        // 23:00 local after isha: tomorrow's fajr.
        const QDateTime late(QDate(2024, 5, 5), QTime(23, 0), QTimeZone("Asia/Riyadh"));
        QCOMPARE(nextPrayer(late, today, tomorrow), (NextPrayer{tomorrow.at(Prayer::fajr), Prayer::fajr}));
        // After everything: tomorrow's fajr even though it has passed.
        QCOMPARE(nextPrayer(utc(2030, 1, 1), today, tomorrow), (NextPrayer{tomorrow.at(Prayer::fajr), Prayer::fajr}));
    }

    // Umm al-Qura: isha is 120 minutes after maghrib in Ramadan, 90 otherwise.
    void ramadanIshaForUmmAlQura_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("ramadan");
        QTest::addColumn<int>("minutes");
        // The rows sit on the first and last day of Ramadan and on the days just outside it, so a
        // month boundary that is off by one day fails.
        QTest::newRow("1 Ramadan 1445") << QDate(2024, 3, 11) << true << 120;
        QTest::newRow("30 Ramadan 1445") << QDate(2024, 4, 9) << true << 120;
        QTest::newRow("1 Shawwal 1445") << QDate(2024, 4, 10) << false << 90;
        QTest::newRow("29 Shaban 1445") << QDate(2024, 3, 10) << false << 90;
    }
    void ramadanIshaForUmmAlQura()
    {
        QFETCH(QDate, date);
        QFETCH(bool, ramadan);
        QFETCH(int, minutes);
        QCOMPARE(isRamadan(date), ramadan);
        const Place makkah = placeAt(21.42, 39.83, QStringLiteral("Asia/Riyadh"));
        PrayerSettings settings;
        // The user's offset comes on top of the interval: in Ramadan (120 + 5) * 60 = 7500
        // seconds, otherwise (90 + 5) * 60 = 5700.
        settings.offsetsMinutes = {{Prayer::isha, 5}};
        // Ten in the morning, written in the place's own zone, makes the first day exactly the
        // row's date.
        const auto days = prayerDaysFrom(1, QDateTime(date, QTime(10, 0), QTimeZone("Asia/Riyadh")), makkah, settings);
        QCOMPARE(days[0].at(Prayer::maghrib).secsTo(days[0].at(Prayer::isha)), (minutes + 5) * 60);

        // Another method is never lengthened.
        settings.method = CalculationMethod::qatar;
        const auto qatar = prayerDaysFrom(1, QDateTime(date, QTime(10, 0), QTimeZone("Asia/Riyadh")), makkah, settings);
        QCOMPARE(qatar[0].at(Prayer::maghrib).secsTo(qatar[0].at(Prayer::isha)), (90 + 5) * 60);
    }

    void hijriDates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::newRow("1 Muharram 1446") << QDate(2024, 7, 7) << 1 << 1 << 1446;
        QTest::newRow("1 Ramadan 1446") << QDate(2025, 3, 1) << 1 << 9 << 1446;
        QTest::newRow("10 Dhu al-Hijjah 1445") << QDate(2024, 6, 16) << 10 << 12 << 1445;
    }
    void hijriDates()
    {
        QFETCH(QDate, date);
        QFETCH(int, day);
        QFETCH(int, month);
        QFETCH(int, year);
        // The extra parentheses keep the commas inside the braces from being taken as macro
        // arguments.
        QCOMPARE(hijriFor(date), (std::optional<HijriDate>(HijriDate{day, month, year})));
        // Only the date counts, not the time or the zone it is written in.
        QCOMPARE(hijriFor(QDateTime(date, QTime(23, 59), QTimeZone("Pacific/Kiritimati"))), hijriFor(date));
        QCOMPARE(hijriFor(QDateTime(date, QTime(0, 1), QTimeZone("America/Adak"))), hijriFor(date));
    }

    // While the converter is being prepared on a pool thread, threads that never
    // converted before all get the same dates, the known ones among them.
    void hijriDatesOnEveryThread()
    {
        // The preparation is not waited for here, so the conversions below may overlap with it.
        prepareHijriConverter();
        const QDate first(2024, 1, 1);
        const auto convertYear = [first] {
            QList<std::optional<HijriDate>> dates;
            // 2024 is a leap year, so 366 days cover all of it and cross from Hijri year 1445 into
            // 1446.
            for (int d = 0; d < 366; ++d)
                dates << hijriFor(first.addDays(d));
            return dates;
        };
        QList<std::optional<HijriDate>> a, b;
        // Each thread writes only to its own list, and both are joined before the lists are read,
        // so no lock is needed.
        std::thread one([&] { a = convertYear(); });
        std::thread two([&] { b = convertYear(); });
        one.join();
        two.join();
        QCOMPARE(a, b);
        QCOMPARE(a, convertYear());
        // 7 July is 188 days after 1 January 2024, so entry 188 must be 1 Muharram 1446. Without a
        // known date, equal but wrong lists would pass.
        QCOMPARE(a[first.daysTo(QDate(2024, 7, 7))], (std::optional<HijriDate>(HijriDate{1, 1, 1446})));
        // Waits up to ten seconds for the pool, so that the preparation does not outlast the test;
        // a timeout fails it.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
    }

    void hijriOfAnInvalidDateIsNone()
    {
        // An invalid date gives no Hijri date, and from there isRamadan answers false.
        QCOMPARE(hijriFor(QDate()), std::optional<HijriDate>());
        QVERIFY(!isRamadan(QDate()));
    }

    // Where the zone runs 12 hours or more ahead of solar time, every time still lies
    // on the day it is listed for, and today's remaining prayers come next.
    void dateLineZones_data()
    {
        QTest::addColumn<QString>("tz");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lng");
        // At 171.76 W solar time is about eleven and a half hours behind UTC while the clock in
        // Apia is 13 hours ahead, so clock and sun are roughly a whole day apart. In the two
        // control rows they nearly agree.
        QTest::newRow("Apia") << QStringLiteral("Pacific/Apia") << -13.83 << -171.76;
        QTest::newRow("Tongatapu") << QStringLiteral("Pacific/Tongatapu") << -21.14 << -175.2;
        QTest::newRow("Kiritimati") << QStringLiteral("Pacific/Kiritimati") << 1.87 << -157.43;
        QTest::newRow("Chatham") << QStringLiteral("Pacific/Chatham") << -43.95 << -176.56;
        QTest::newRow("Auckland (control)") << QStringLiteral("Pacific/Auckland") << -36.85 << 174.76;
        QTest::newRow("Honolulu (control)") << QStringLiteral("Pacific/Honolulu") << 21.31 << -157.86;
    }
    void dateLineZones()
    {
        QFETCH(QString, tz);
        QFETCH(double, lat);
        QFETCH(double, lng);
        const Place place = placeAt(lat, lng, tz);
        // The dates cover both halves of the year, and the last one runs over into January 2025.
        for (const QDate start : {QDate(2024, 1, 10), QDate(2024, 6, 21), QDate(2024, 12, 31)}) {
            // Nine in the morning lies after sunrise and before dhuhr, which is why dhuhr is the
            // next prayer expected below. In Apia this instant still has the previous date in UTC.
            const QDateTime morning(start, QTime(9, 0), QTimeZone(tz.toUtf8()));
            const auto days = prayerDaysFrom(3, morning, place, {});
            QCOMPARE(days.size(), 3);
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(days[i].date.date(), start.addDays(i));
                for (const Prayer p : kAllPrayers)
                    QCOMPARE(localDate(days[i].at(p), tz), start.addDays(i));
                // The window is wide enough for daylight saving time and for zones far from solar
                // time, yet a dhuhr shifted by half a day falls outside it.
                const QTime noon = days[i].at(Prayer::dhuhr).toTimeZone(QTimeZone(tz.toUtf8())).time();
                QVERIFY2(noon > QTime(11, 0) && noon < QTime(14, 30), qPrintable(noon.toString()));
            }
            QCOMPARE(nextPrayer(morning, days[0], days[1]), (NextPrayer{days[0].at(Prayer::dhuhr), Prayer::dhuhr}));
        }
    }

    // Umm al-Qura has no isha angle: the default twilight-angle rule becomes a
    // seventh of the night, so fajr at 60 N in June is sunrise minus night / 7.
    void ummAlQuraTwilightRuleUsesASeventh()
    {
        const Place north = placeAt(60.0, 10.75, QStringLiteral("Europe/Oslo"));
        const auto days = prayerDaysFrom(2, utc(2024, 6, 21, 10), north, PrayerSettings{});
        QCOMPARE(days.size(), 2);
        PrayerSettings seventh;
        // Asking for a seventh explicitly must give the same fajr as the default settings do.
        seventh.highLat = HighLatitudeRule::seventh_of_the_night;
        const auto expected = prayerDaysFrom(2, utc(2024, 6, 21, 10), north, seventh);
        QCOMPARE(days[0].at(Prayer::fajr), expected[0].at(Prayer::fajr));
        // Half the night reaches further back from sunrise than a seventh does, so this fajr must
        // be earlier. It also shows that a rule chosen explicitly is still followed.
        PrayerSettings middle;
        middle.highLat = HighLatitudeRule::middle_of_the_night;
        QVERIFY(prayerDaysFrom(1, utc(2024, 6, 21, 10), north, middle)[0].at(Prayer::fajr) < days[0].at(Prayer::fajr));
        // Roughly a seventh of a night of about five and a half hours before sunrise.
        const qint64 before = days[0].at(Prayer::fajr).secsTo(days[0].at(Prayer::sunrise));
        QVERIFY2(before > 40 * 60 && before < 55 * 60, qPrintable(QString::number(before)));
    }

    // Days on which the sun does not set are left out; the others are computed.
    void polarDaysAreLeftOut()
    {
        const Place tromso = placeAt(69.65, 18.96, QStringLiteral("Europe/Oslo"));
        const auto days = prayerDaysFrom(8, utc(2024, 5, 14, 10), tromso, {});
        QVERIFY(!days.isEmpty());
        QVERIFY(days.size() < 8);
        // The sun stops setting partway through the range, so the days that remain are an unbroken
        // run from 14 May and the list is simply shorter than asked for. Callers must not assume
        // they get the requested count.
        for (int i = 0; i < days.size(); ++i)
            QCOMPARE(days[i].date.date(), QDate(2024, 5, 14).addDays(i));

        // In mid-June the sun sets on none of the eight days; the result is an empty list, not an
        // exception.
        const auto midsummer = prayerDaysFrom(8, utc(2024, 6, 14, 10), tromso, {});
        QVERIFY(midsummer.isEmpty());
    }
};

QTEST_GUILESS_MAIN(PrayerDayTest)
#include "test_prayer_day.moc"
