/*
 * Pins the prayer time calculation from its small parts up to whole days. Rounding, fractional
 * hours, angles and Julian days are checked against fixed values; many of the later tests compare
 * PrayerTimes::utc results with instants rebuilt from SolarTime, TimeComponents and Astronomical.
 * Bounds are compared on the unrounded exact times, and the whole-minute times are then derived
 * from those with roundedMinute. Days the sun makes impossible must end in std::invalid_argument
 * with the message TimeComponents gives for a non-finite hour. The tests share no state, so their
 * order does not matter.
 */
#include "features/prayer_times/astronomy/calculation_method.h"
#include "features/prayer_times/astronomy/calculation_parameters.h"
#include "features/prayer_times/astronomy/data/calendar_util.h"
#include "features/prayer_times/astronomy/data/time_components.h"
#include "features/prayer_times/astronomy/internal/astronomical.h"
#include "features/prayer_times/astronomy/internal/calendrical_helper.h"
#include "features/prayer_times/astronomy/internal/double_util.h"
#include "features/prayer_times/astronomy/internal/solar_time.h"
#include "features/prayer_times/astronomy/prayer_times.h"

#include <QTest>
#include <QTimeZone>

#include <cmath>

using namespace velu::astronomy;

namespace {

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

// Changes the rule alone and keeps the method's angles and adjustments, so a difference in the
// result comes from the rule.
CalculationParameters withRule(CalculationMethod method, HighLatitudeRule rule)
{
    CalculationParameters p = getParameters(method);
    p.highLatitudeRule = rule;
    return p;
}

// Night length in ms from the day's sunset to the next day's sunrise, as the
// calculation measures it.
qint64 nightOf(const Coordinates& c, const DateComponents& date, const CalculationParameters& p)
{
    const PrayerTimes today = PrayerTimes::utc(c, date, p);
    // Going through QDate carries the step over the end of a month or year, which adding one to
    // the day number would not.
    const QDate next = QDate(date.year, date.month, date.day).addDays(1);
    const PrayerTimes tomorrow = PrayerTimes::utc(c, {next.year(), next.month(), next.day()}, p);
    // Sunset is taken from the solar calculation and not from maghrib, because a method with a
    // maghrib angle, such as Tehran, puts maghrib later than sunset.
    const SolarTime solar(CalendarUtil::resolveTimeByDateComponents(date), c);
    // Places the fractional sunset hour on the calendar day of the sunrise, so both ends of the
    // night are counted from the same date.
    const QDateTime sunset = TimeComponents::fromDouble(solar.sunset).dateComponents(today.exact.sunrise);
    return tomorrow.exact.sunrise.toMSecsSinceEpoch() - sunset.toMSecsSinceEpoch();
}

}  // namespace

class PrayerTimesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Whole minutes: 29 seconds round down, 30 up, across the day boundary too.
    void roundedMinute_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("29 s down") << utc(2024, 5, 1, 4, 10, 29) << utc(2024, 5, 1, 4, 10);
        QTest::newRow("30 s up") << utc(2024, 5, 1, 4, 10, 30) << utc(2024, 5, 1, 4, 11);
        QTest::newRow("59 s up") << utc(2024, 5, 1, 4, 10, 59) << utc(2024, 5, 1, 4, 11);
        // The carry runs through minute, hour, day, month and year at once.
        QTest::newRow("23:59:30 rolls over") << utc(2024, 12, 31, 23, 59, 30) << utc(2025, 1, 1, 0, 0);
        // 29.999 seconds is nearer to 30 but still rounds down: the decision looks at the whole
        // seconds and ignores the rest.
        QTest::newRow("milliseconds dropped") << utc(2024, 5, 1, 4, 10, 29).addMSecs(999) << utc(2024, 5, 1, 4, 10);
    }
    void roundedMinute()
    {
        QFETCH(QDateTime, time);
        QFETCH(QDateTime, expected);
        QCOMPARE(CalendarUtil::roundedMinute(time), expected);
    }

    // Fractional hours become whole h/m/s by flooring; out-of-range hours roll over.
    void timeComponents_data()
    {
        QTest::addColumn<double>("hours");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("plain") << 5.5 << utc(2024, 3, 1, 5, 30);
        // 29.9 seconds become 29, not 30. Rounding here would tip roundedMinute() into the next
        // minute.
        QTest::newRow("seconds floored") << (4 + 10.0 / 60 + 29.9 / 3600) << utc(2024, 3, 1, 4, 10, 29);
        QTest::newRow("after midnight") << 25.25 << utc(2024, 3, 2, 1, 15);
        // Flooring takes -0.5 to hour -1 and leaves 30 minutes, which is 23:30 on the day before.
        // Cutting towards zero would give 00:30 or lose the sign.
        QTest::newRow("before midnight") << -0.5 << utc(2024, 2, 29, 23, 30);
        QTest::newRow("leap day back") << -24.0 << utc(2024, 2, 29, 0, 0);
    }
    void timeComponents()
    {
        QFETCH(double, hours);
        QFETCH(QDateTime, expected);
        QCOMPARE(TimeComponents::fromDouble(hours).dateComponents(utc(2024, 3, 1)), expected);
    }

    void timeComponentsRejectNaN()
    {
        // A NaN is how the solar calculation reports an event that does not take place. Refusing
        // it here is what turns such a day into an exception instead of a meaningless date.
        for (const double bad : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
            try {
                TimeComponents::fromDouble(bad);
                QFAIL("no failure");
            } catch (const std::invalid_argument& e) {
                QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("value should not be infinite or NaN"));
            }
        }
    }

    void angles()
    {
        // Unwinding brings an angle into the range from 0 up to but not including 360, so two full
        // turns give 0.
        QCOMPARE(DoubleUtil::unwindAngle(-30), 330.0);
        QCOMPARE(DoubleUtil::unwindAngle(720), 0.0);
        // An angle already between -180 and 180 comes back as it is. Rounding 180 / 360 = 0.5 up
        // to a full turn would give -180 instead.
        QCOMPARE(DoubleUtil::closestAngle(180), 180.0);
        // 190 / 360 rounds to one turn, and 190 - 360 = -170.
        QCOMPARE(DoubleUtil::closestAngle(190), -170.0);
        QCOMPARE(DoubleUtil::closestAngle(-540), 180.0);  // -1.5 turns round to -2
    }

    void julianDay()
    {
        // Julian days begin at noon, so noon gives a whole number and the midnights below end in
        // .5.
        QCOMPARE(CalendricalHelper::julianDay(2000, 1, 1, 12), 2451545.0);
        // The last argument is in hours, so the fraction 0.81 of a day is passed as 0.81 * 24.
        QCOMPARE(CalendricalHelper::julianDay(1957, 10, 4, 0.81 * 24), 2436116.31);
        QCOMPARE(CalendricalHelper::julianDayByDate(utc(2024, 2, 29)), 2460369.5);
        // Centuries whose number is not a multiple of 4 (Meeus' INT(A / 4)).
        QCOMPARE(CalendricalHelper::julianDay(1999, 12, 31), 2451543.5);
        // For 2100 the century number is 21 and INT(21 / 4) is 5, so the calendar correction is 2
        // - 21 + 5 = -14. Keeping the fraction 5.25 would shift the result by a quarter of a day.
        QCOMPARE(CalendricalHelper::julianDay(2100, 3, 1), 2488128.5);
    }

    void methodsTable_data()
    {
        // The adjustments are minutes in the order fajr, sunrise, dhuhr, asr, maghrib, isha. A
        // method has either an isha angle with interval 0, or an interval and no angle.
        QTest::addColumn<int>("method");
        QTest::addColumn<double>("fajr");
        QTest::addColumn<double>("isha");  // -1: interval
        QTest::addColumn<int>("interval");
        QTest::addColumn<double>("maghrib");  // -1: none
        QTest::addColumn<QList<int>>("adjust");
        using M = CalculationMethod;
        QTest::newRow("mwl") << int(M::muslim_world_league) << 18.0 << 17.0 << 0 << -1.0
                             << QList<int>{0, 0, 1, 0, 0, 0};
        QTest::newRow("egyptian") << int(M::egyptian) << 19.5 << 17.5 << 0 << -1.0 << QList<int>{0, 0, 1, 0, 0, 0};
        QTest::newRow("karachi") << int(M::karachi) << 18.0 << 18.0 << 0 << -1.0 << QList<int>{0, 0, 1, 0, 0, 0};
        QTest::newRow("umm al-qura") << int(M::umm_al_qura) << 18.5 << -1.0 << 90 << -1.0
                                     << QList<int>{0, 0, 0, 0, 0, 0};
        QTest::newRow("dubai") << int(M::dubai) << 18.2 << 18.2 << 0 << -1.0 << QList<int>{0, -3, 3, 3, 3, 0};
        QTest::newRow("msc") << int(M::moon_sighting_committee) << 18.0 << 18.0 << 0 << -1.0
                             << QList<int>{0, 0, 5, 0, 3, 0};
        QTest::newRow("isna") << int(M::north_america) << 15.0 << 15.0 << 0 << -1.0 << QList<int>{0, 0, 1, 0, 0, 0};
        QTest::newRow("kuwait") << int(M::kuwait) << 18.0 << 17.5 << 0 << -1.0 << QList<int>{0, 0, 0, 0, 0, 0};
        QTest::newRow("qatar") << int(M::qatar) << 18.0 << -1.0 << 90 << -1.0 << QList<int>{0, 0, 0, 0, 0, 0};
        QTest::newRow("singapore") << int(M::singapore) << 20.0 << 18.0 << 0 << -1.0 << QList<int>{0, 0, 1, 0, 0, 0};
        QTest::newRow("turkey") << int(M::turkey) << 18.0 << 17.0 << 0 << -1.0 << QList<int>{0, -7, 5, 4, 7, 0};
        // The one row with a maghrib angle. tehranMaghrib() checks when that angle is really used.
        QTest::newRow("tehran") << int(M::tehran) << 17.7 << 14.0 << 0 << 4.5 << QList<int>{0, 0, 0, 0, 0, 0};
        QTest::newRow("other") << int(M::other) << 0.0 << 0.0 << 0 << -1.0 << QList<int>{0, 0, 0, 0, 0, 0};
    }
    void methodsTable()
    {
        QFETCH(int, method);
        QFETCH(double, fajr);
        QFETCH(double, isha);
        QFETCH(int, interval);
        QFETCH(double, maghrib);
        QFETCH(QList<int>, adjust);
        const CalculationParameters p = getParameters(static_cast<CalculationMethod>(method));
        QCOMPARE(p.fajrAngle, fajr);
        // An absent angle is mapped to -1, the value the table uses for it, so a method that
        // wrongly gained or lost an angle fails here.
        QCOMPARE(p.ishaAngle.value_or(-1), isha);
        QCOMPARE(p.ishaInterval, interval);
        QCOMPARE(p.maghribAngle.value_or(-1), maghrib);
        const PrayerAdjustments& a = p.methodAdjustments;
        QCOMPARE((QList<int>{a.fajr, a.sunrise, a.dhuhr, a.asr, a.maghrib, a.isha}), adjust);
        // These hold for all rows: no method chooses the madhab or the high latitude rule, and the
        // user's own adjustments start at zero, apart from the method's.
        QVERIFY(p.madhab == Madhab::shafi);
        QVERIFY(p.highLatitudeRule == HighLatitudeRule::middle_of_the_night);
        QVERIFY(p.adjustments == PrayerAdjustments{});
    }

    void textForms()
    {
        QCOMPARE(toString(CalculationMethod::moon_sighting_committee),
                 QStringLiteral("CalculationMethod.moon_sighting_committee"));
        QCOMPARE(toString(Madhab::hanafi), QStringLiteral("Madhab.hanafi"));
        QCOMPARE(toString(HighLatitudeRule::twilight_angle), QStringLiteral("HighLatitudeRule.twilight_angle"));
        QCOMPARE(getShadowLength(Madhab::hanafi).factor, 2);
    }

    void twilightRuleNeedsAnIshaAngle()
    {
        // The twilight rule derives its portion of the night from the angles. Umm al-Qura has an
        // interval in place of an isha angle, so there is nothing to derive it from and the call
        // must throw.
        const CalculationParameters p = withRule(CalculationMethod::umm_al_qura, HighLatitudeRule::twilight_angle);
        QVERIFY_THROWS_EXCEPTION(FormatException, p.nightPortions());
    }

    // At 60 N in June the sun stays above 17 and 18 degrees below the horizon all
    // night: fajr and isha are bounded by the rule's portion of the night.
    void highLatitudeRulesAt60North_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<double>("fajrPortion");
        QTest::addColumn<double>("ishaPortion");
        // The twilight angle rule takes the angle divided by 60 as its portion: 18 / 60 = 0.3 of
        // the night for fajr and 17 / 60, about 0.283, for isha. The other two rules use the same
        // portion on both sides.
        QTest::newRow("middle of the night") << int(HighLatitudeRule::middle_of_the_night) << 0.5 << 0.5;
        QTest::newRow("seventh of the night") << int(HighLatitudeRule::seventh_of_the_night) << 1.0 / 7 << 1.0 / 7;
        QTest::newRow("twilight angle") << int(HighLatitudeRule::twilight_angle) << 18.0 / 60 << 17.0 / 60;
    }
    void highLatitudeRulesAt60North()
    {
        QFETCH(int, rule);
        QFETCH(double, fajrPortion);
        QFETCH(double, ishaPortion);
        const Coordinates c{60.0, 10.75};
        const DateComponents date{2024, 6, 21};
        const CalculationParameters p =
            withRule(CalculationMethod::muslim_world_league, static_cast<HighLatitudeRule>(rule));
        const SolarTime solar(utc(2024, 6, 21), c);
        // NaN means the sun does not get that low. The flag picks the side: false for the crossing
        // before noon, true for the one after. Without these two checks the test could pass on a
        // day that needs no bound.
        QVERIFY(std::isnan(solar.hourAngle(-18, false)));
        QVERIFY(std::isnan(solar.hourAngle(-17, true)));

        const PrayerTimes t = PrayerTimes::utc(c, date, p);
        const qint64 night = nightOf(c, date, p);
        // The portion is cut to whole seconds before it is subtracted from sunrise. A night of
        // 18000 s gives 9000 s for the middle rule, 2571 s for the seventh and 5400 s for 18 / 60.
        QCOMPARE(t.exact.fajr, t.exact.sunrise.addSecs(-qint64(std::trunc(fajrPortion * double(night) / 1000))));
        QCOMPARE(t.exact.isha, t.exact.maghrib.addSecs(qint64(std::trunc(ishaPortion * double(night) / 1000))));
        // This method adjusts neither fajr nor isha, so the published times are the exact ones
        // rounded and nothing else.
        QCOMPARE(t.fajr, CalendarUtil::roundedMinute(t.exact.fajr));
        QCOMPARE(t.isha, CalendarUtil::roundedMinute(t.exact.isha));
    }

    // An angle time that exists but lies outside the bound gives way to the bound.
    void angleTimeOutsideTheBoundIsReplaced()
    {
        const Coordinates c{48.0, 2.35};
        const DateComponents date{2024, 6, 1};
        const CalculationParameters p =
            withRule(CalculationMethod::muslim_world_league, HighLatitudeRule::seventh_of_the_night);
        const SolarTime solar(utc(2024, 6, 1), c);
        // Both crossings exist here, so the bound cannot be standing in for a NaN: it has to win
        // by comparison.
        QVERIFY(std::isfinite(solar.hourAngle(-18, false)));
        QVERIFY(std::isfinite(solar.hourAngle(-17, true)));
        const PrayerTimes t = PrayerTimes::utc(c, date, p);
        const qint64 night = nightOf(c, date, p);
        // Fajr is the later of angle time and bound, isha the earlier. In a night of eight hours a
        // seventh is about 1 h 9 min, less than the twilight lasts here, so the bound takes over.
        QCOMPARE(t.exact.fajr, t.exact.sunrise.addSecs(-qint64(std::trunc(double(night) / 7 / 1000))));
        QCOMPARE(t.exact.isha, t.exact.maghrib.addSecs(qint64(std::trunc(double(night) / 7 / 1000))));

        // The same place with the middle-of-the-night bound keeps the angle times.
        const PrayerTimes m = PrayerTimes::utc(
            c, date, withRule(CalculationMethod::muslim_world_league, HighLatitudeRule::middle_of_the_night));
        // Half the night reaches far enough from sunrise to take in the 18 degree time, so the
        // angle stands and the bound plays no part.
        QCOMPARE(m.exact.fajr, TimeComponents::fromDouble(solar.hourAngle(-18, false)).dateComponents(utc(2024, 6, 1)));
    }

    void intervalMethodsGiveNinetyMinutes_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<double>("latitude");
        // The northern and southern rows are there to show that the interval is not shortened by
        // the high latitude bounds that limit angle times.
        QTest::newRow("umm al-qura, makkah") << int(CalculationMethod::umm_al_qura) << 21.42;
        QTest::newRow("umm al-qura, 62 N") << int(CalculationMethod::umm_al_qura) << 62.0;
        QTest::newRow("qatar, 45 S") << int(CalculationMethod::qatar) << -45.0;
    }
    void intervalMethodsGiveNinetyMinutes()
    {
        QFETCH(int, method);
        QFETCH(double, latitude);
        CalculationParameters p = getParameters(static_cast<CalculationMethod>(method));
        const PrayerTimes t = PrayerTimes::utc({latitude, 39.8}, {2024, 6, 21}, p);
        // Counted from maghrib on the unrounded times: 90 * 60 = 5400 seconds exactly.
        QCOMPARE(t.exact.maghrib.secsTo(t.exact.isha), 90 * 60);
    }

    void moonSightingNorthOf55_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<bool>("seventh");
        // The limit is inclusive and looks at the signed latitude: 55 north already takes the
        // seventh of the night, 55 south does not.
        QTest::newRow("55 N") << 55.0 << true;
        QTest::newRow("57 N") << 57.0 << true;
        QTest::newRow("55 S") << -55.0 << false;
    }
    void moonSightingNorthOf55()
    {
        QFETCH(double, latitude);
        QFETCH(bool, seventh);
        const Coordinates c{latitude, -3.0};
        const DateComponents date{2024, 6, 10};
        const CalculationParameters p = getParameters(CalculationMethod::moon_sighting_committee);
        const PrayerTimes t = PrayerTimes::utc(c, date, p);
        const qint64 night = nightOf(c, date, p);
        // Milliseconds divided by 7000 give a seventh of the night in whole seconds: 21,000,000 ms
        // become 3000 s.
        const QDateTime seventhFajr = t.exact.sunrise.addSecs(-(night / 7000));
        const QDateTime seventhIsha = t.exact.maghrib.addSecs(night / 7000);
        // The seasonal functions take the day of the year, here 162, because 2024 has a 29
        // February.
        const int doy = QDate(2024, 6, 10).dayOfYear();
        const QDateTime seasonFajr = Astronomical::seasonAdjustedMorningTwilight(latitude, doy, 2024, t.exact.sunrise);
        const QDateTime seasonIsha = Astronomical::seasonAdjustedEveningTwilight(latitude, doy, 2024, t.exact.maghrib);
        if (seventh) {
            // Both limits apply together. Fajr takes the later and isha the earlier of the two, so
            // the stricter one counts.
            QCOMPARE(t.exact.fajr, std::max(seventhFajr, seasonFajr));
            QCOMPARE(t.exact.isha, std::min(seventhIsha, seasonIsha));
        } else {
            // In the south the seventh must not show in the result, but the seasonal twilight
            // still limits both times: fajr may not come before it, isha not after it.
            QVERIFY(t.exact.fajr != seventhFajr);
            QVERIFY(t.exact.fajr >= seasonFajr);
            QVERIFY(t.exact.isha <= seasonIsha);
        }
    }

    void daysSinceSolstice_data()
    {
        QTest::addColumn<int>("dayOfYear");
        QTest::addColumn<int>("year");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<int>("expected");
        // In the north ten days are added and the count wraps at the length of the year: 355 + 10
        // = 365 becomes 0, while the day before stays at 364.
        QTest::newRow("21 December, common year, north") << 355 << 2025 << 40.0 << 0;
        QTest::newRow("20 December, common year, north") << 354 << 2025 << 40.0 << 364;
        // A leap year moves 21 December to day 356 and the wrap to 366, so the solstice is again
        // 0.
        QTest::newRow("21 December, leap year, north") << 356 << 2024 << 40.0 << 0;
        // Latitude 0 counts as north: 1 + 10 = 11.
        QTest::newRow("1 January, north") << 1 << 2025 << 0.0 << 11;
        QTest::newRow("21 June, common year, south") << 172 << 2025 << -30.0 << 0;
        QTest::newRow("21 June, leap year, south") << 173 << 2024 << -30.0 << 0;
        // In the south the count starts at 21 June, day 172 of a common year: 1 - 172 = -171, and
        // adding 365 gives 194.
        QTest::newRow("1 January, south") << 1 << 2025 << -30.0 << 194;
    }
    void daysSinceSolstice()
    {
        QFETCH(int, dayOfYear);
        QFETCH(int, year);
        QFETCH(double, latitude);
        QFETCH(int, expected);
        QCOMPARE(Astronomical::daysSinceSolstice(dayOfYear, year, latitude), expected);
    }

    // The anchors switch exactly at n = 91, 137, 183, 229 and 275.
    void seasonalSwitchDays_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("morning");
        QTest::addColumn<double>("evening");
        const double phi = 50;
        // Minutes of twilight at the anchor days, each 75 plus a share that grows with latitude.
        // At latitude 50 the first morning value is 75 + 28.65 / 55 * 50, about 101.05 minutes.
        const double ma = 75 + 28.65 / 55 * phi, mb = 75 + 19.44 / 55 * phi, mc = 75 + 32.74 / 55 * phi,
                     md = 75 + 48.10 / 55 * phi;
        const double ea = 75 + 25.60 / 55 * phi, eb = 75 + 2.05 / 55 * phi, ec = 75 - 9.21 / 55 * phi,
                     ed = 75 + 6.14 / 55 * phi;
        QTest::newRow("n=0") << 0 << ma << ea;
        // Between anchors the value runs in a straight line. The first and last stretch are 91
        // days long, the four in between 46, so the days just before a switch test the end of one
        // line and the switch day the start of the next.
        QTest::newRow("n=90") << 90 << ma + (mb - ma) / 91 * 90 << ea + (eb - ea) / 91 * 90;
        QTest::newRow("n=91") << 91 << mb << eb;
        QTest::newRow("n=136") << 136 << mb + (mc - mb) / 46 * 45 << eb + (ec - eb) / 46 * 45;
        QTest::newRow("n=137") << 137 << mc << ec;
        // The fourth anchor is the turning point. From here the same anchors come back in reverse
        // order, which is why n=229 repeats n=137 and n=275 repeats n=91.
        QTest::newRow("n=183") << 183 << md << ed;
        QTest::newRow("n=228") << 228 << md + (mc - md) / 46 * 45 << ed + (ec - ed) / 46 * 45;
        QTest::newRow("n=229") << 229 << mc << ec;
        QTest::newRow("n=275") << 275 << mb << eb;
        // 364 is 89 days after the anchor at 275, so the value has nearly returned to that of n=0.
        QTest::newRow("n=364") << 364 << mb + (ma - mb) / 91 * 89 << eb + (ea - eb) / 91 * 89;
    }
    void seasonalSwitchDays()
    {
        QFETCH(int, n);
        QFETCH(double, morning);
        QFETCH(double, evening);
        // North in a common year: n = day of year + 10, wrapping at 365.
        const int doy = n >= 10 ? n - 10 : n + 355;
        const QDateTime sunrise = utc(2025, 1, 1, 6);
        const QDateTime sunset = utc(2025, 1, 1, 18);
        // Minutes become seconds by rounding to the nearest. For n=0, day 355, 101.045 minutes
        // give 6063 s, so a sunrise at 06:00:00 leads to 04:18:57.
        QCOMPARE(Astronomical::seasonAdjustedMorningTwilight(50, doy, 2025, sunrise),
                 sunrise.addSecs(-qint64(std::round(morning * 60))));
        QCOMPARE(Astronomical::seasonAdjustedEveningTwilight(50, doy, 2025, sunset),
                 sunset.addSecs(qint64(std::round(evening * 60))));
    }

    // Tehran's 4.5 degree maghrib stands only between sunset and isha.
    void tehranMaghrib()
    {
        const Coordinates tehran{35.69, 51.39};
        const SolarTime solar(utc(2024, 3, 20), tehran);
        const PrayerTimes t = PrayerTimes::utc(tehran, {2024, 3, 20}, getParameters(CalculationMethod::tehran));
        const QDateTime angle =
            TimeComponents::fromDouble(solar.hourAngle(-4.5, true)).dateComponents(utc(2024, 3, 20));
        const QDateTime sunset = TimeComponents::fromDouble(solar.sunset).dateComponents(utc(2024, 3, 20));
        QCOMPARE(t.exact.maghrib, angle);
        // Makes sure the two candidates differ, so that the comparison above really shows the
        // angle in use and not sunset.
        QVERIFY(angle > sunset);

        // With a short interval isha comes before the 4.5 degree time: maghrib is sunset.
        CalculationParameters p = getParameters(CalculationMethod::tehran);
        // A positive interval takes the place of the isha angle, which remains set. Isha then lies
        // five minutes after sunset, before the sun has reached 4.5 degrees below the horizon.
        p.ishaInterval = 5;
        const PrayerTimes early = PrayerTimes::utc(tehran, {2024, 3, 20}, p);
        QCOMPARE(early.exact.maghrib, sunset);
    }

    void adjustmentsOnlyMoveTheMiddleFour()
    {
        CalculationParameters p = getParameters(CalculationMethod::turkey);
        // Added to the method's own values for Turkey, 0, -7, 5, 4, 7, 0. Sunrise moves by -7 + 1
        // = -6 minutes, dhuhr by 6, asr by 5 and maghrib by 8. The 10 given for fajr and isha must
        // have no effect.
        p.adjustments = {10, 1, 1, 1, 1, 10};
        const PrayerTimes t = PrayerTimes::utc({41.0, 29.0}, {2024, 9, 22}, p);
        QCOMPARE(t.fajr, CalendarUtil::roundedMinute(t.exact.fajr));
        QCOMPARE(t.isha, CalendarUtil::roundedMinute(t.exact.isha));
        // The shift is applied before rounding, while the exact times stay unshifted and serve as
        // the reference.
        QCOMPARE(t.sunrise, CalendarUtil::roundedMinute(t.exact.sunrise.addSecs(-6 * 60)));
        QCOMPARE(t.dhuhr, CalendarUtil::roundedMinute(t.exact.dhuhr.addSecs(6 * 60)));
        QCOMPARE(t.asr, CalendarUtil::roundedMinute(t.exact.asr.addSecs(5 * 60)));
        QCOMPARE(t.maghrib, CalendarUtil::roundedMinute(t.exact.maghrib.addSecs(8 * 60)));
        QCOMPARE(t.fajr.time().second(), 0);
        QCOMPARE(t.utcOffsetSeconds, 0);
    }

    // Near the polar night the noon sun barely clears the horizon (or not): an Asr
    // the sun does not reach after the transit fails the day, and every day that
    // computes keeps its times in order.
    void asrNearThePolarNight_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<int>("madhab");
        QTest::newRow("Tromsø, shafi") << 69.65 << 18.96 << int(Madhab::shafi);
        QTest::newRow("Tromsø, hanafi") << 69.65 << 18.96 << int(Madhab::hanafi);
        QTest::newRow("Murmansk, shafi") << 68.97 << 33.08 << int(Madhab::shafi);
        QTest::newRow("Murmansk, hanafi") << 68.97 << 33.08 << int(Madhab::hanafi);
    }
    void asrNearThePolarNight()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(int, madhab);
        CalculationParameters p = getParameters(CalculationMethod::muslim_world_league);
        p.madhab = Madhab(madhab);
        int computed = 0;
        int failed = 0;
        // Covers 92 days around the winter solstice, starting and ending with days on which the
        // sun still rises.
        for (QDate d(2026, 11, 1); d <= QDate(2027, 1, 31); d = d.addDays(1)) {
            const Coordinates at{latitude, longitude};
            try {
                const PrayerTimes t = PrayerTimes::utc(at, {d.year(), d.month(), d.day()}, p);
                ++computed;
                // Uses the rounded times, so two events falling into the same minute would fail as
                // well.
                QVERIFY2(t.sunrise < t.dhuhr && t.dhuhr < t.asr && t.asr < t.maghrib,
                         qPrintable(d.toString(Qt::ISODate) + QStringLiteral(" asr ") + t.asr.toString(Qt::ISODate)));
            } catch (const std::invalid_argument& e) {
                ++failed;
                // Checking the message ties the failure to a sun event without a time, and not to
                // some other bad argument.
                QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("value should not be infinite or NaN"));
            }
        }
        // Both kinds of day occur in the three months.
        QVERIFY(computed > 0);
        QVERIFY(failed > 0);
    }
    // The day the Asr once came before sunrise there.
    void tromsoLateNovemberHasNoAsr()
    {
        try {
            // Another method than in the search above. The Asr depends on the madhab's shadow
            // length, not on the twilight angles, so the day fails here too.
            PrayerTimes::utc({69.65, 18.96}, {2026, 11, 26}, getParameters(CalculationMethod::umm_al_qura));
            QFAIL("computed an Asr the sun does not reach");
        } catch (const std::invalid_argument& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("value should not be infinite or NaN"));
        }
        // The sun still rises and sets that day: only the Asr is missing.
        const SolarTime solar(utc(2026, 11, 26), {69.65, 18.96});
        QVERIFY(std::isfinite(solar.sunrise) && std::isfinite(solar.sunset));
        // The method's parameters default to the shafi madhab, so this asks for the very Asr that
        // stopped the calculation above.
        QVERIFY(std::isnan(solar.afternoon(getShadowLength(Madhab::shafi))));
    }

    // Polar day: no sunset, so the day cannot be computed.
    void polarDayFails_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<int>("month");
        // At 78 north the sun stays up all day in June and down all day in December, and at 70
        // south it stays up in December. In each case there is no crossing of the horizon to
        // compute.
        QTest::newRow("78 N in June") << 78.2 << 6;
        QTest::newRow("78 N in December") << 78.2 << 12;
        QTest::newRow("70 S in December") << -70.0 << 12;
    }
    void polarDayFails()
    {
        QFETCH(double, latitude);
        QFETCH(int, month);
        try {
            PrayerTimes::utc({latitude, 15.6}, {2024, month, 21},
                             getParameters(CalculationMethod::muslim_world_league));
            QFAIL("computed a day without sunrise or sunset");
        } catch (const std::invalid_argument& e) {
            // The same message as for a non-finite hour in timeComponentsRejectNaN(), since that
            // check is where such a day ends.
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("value should not be infinite or NaN"));
        }
    }
};

QTEST_GUILESS_MAIN(PrayerTimesTest)
#include "test_prayer_times.moc"
