/*
 * Checks the rules behind the prayer screen without creating a widget: texts, the current and next
 * prayer, days without times, the day-cycle drawing and the minute offsets. computePrayerView is
 * the centre of it: it turns a place, settings and a moment into today's times and the next
 * prayer, or throws when today has none. currentPrayer and isNextRow then read that result. When
 * only tomorrow lacks times, the view still succeeds, with no next prayer and a recorded cause.
 * Moments are fixed in UTC, so results do not depend on the machine's clock or zone.
 */
#include "core/time/time_zones.h"
#include "features/prayer_times/application/prayer_view.h"
#include "features/prayer_times/presentation/day_cycle_view.h"
#include "features/prayer_times/presentation/prayer_formats.h"
#include "features/prayer_times/presentation/prayer_settings_page.h"
#include "l10n/gen/app_localizations.h"
#include "support/polar_places.h"

#include <QTest>
#include <QTimeZone>

#include <numbers>

using namespace velu;
using namespace velu::test;

namespace {

// London is still on GMT on 1 March, so the moments built by utc() equal the local clock time
// there.
const Place kLondon{"London", QStringLiteral("لندن"), "United Kingdom", 51.5074, -0.1278, "Europe/London", false};
const QDateTime kNoonUtc(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());
constexpr double kPi = std::numbers::pi;

QDateTime utc(int h, int m)
{
    return QDateTime(QDate(2026, 3, 1), QTime(h, m), QTimeZone::utc());
}

}  // namespace

class PrayerViewRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void countdown_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("expected");
        // Seconds are dropped, not rounded: 3599 s is 59 whole minutes, and 7625 s in the third
        // row is 127 minutes, so 2 h 7 min.
        QTest::newRow("59 min and some") << "en" << qint64(59 * 60 + 59) << "in 59 min";
        QTest::newRow("exactly 60") << "en" << qint64(60 * 60) << "in 1 h 0 min";
        QTest::newRow("2 h 7") << "en" << qint64(127 * 60 + 5) << "in 2 h 7 min";
        // A time already passed counts as zero instead of giving a negative number.
        QTest::newRow("passed") << "en" << qint64(-30) << "in 0 min";
        // The countdown stops at a day: 30 hours still reads 24 h 0 min.
        QTest::newRow("beyond a day") << "en" << qint64(30 * 3600) << "in 24 h 0 min";
        // 65 minutes split into 1 h and 5 min, as in English, but with Arabic digits. Urdu uses
        // its own digit set, whose code points differ even where the shapes look alike.
        QTest::newRow("arabic") << "ar" << qint64(65 * 60) << QString::fromUtf16(u"بعد ١ س ٥ د");
        QTest::newRow("urdu short") << "ur" << qint64(5 * 60) << QString::fromUtf16(u"۵ منٹ میں");
    }
    void countdown()
    {
        QFETCH(QString, language);
        QFETCH(qint64, seconds);
        QFETCH(QString, expected);
        const QDateTime now = kNoonUtc;
        // Only the distance between the two moments matters here, so the fixed noon merely serves
        // as a starting point.
        QCOMPARE(formatCountdownIn(lookupAppLocalizations(language), language, now, now.addSecs(seconds)), expected);
    }

    // One date in three languages: the month name, the digits and the era mark must all follow the
    // language, and Arabic and Urdu do not share digits.
    void hijri()
    {
        // 1 Ramadan 1447 in the Umm al-Qura calendar.
        const QDate date(2026, 2, 18);
        QCOMPARE(formatHijriIn(lookupAppLocalizations(QStringLiteral("en")), "en", date),
                 QStringLiteral("1 Ramadan 1447 AH"));
        QCOMPARE(formatHijriIn(lookupAppLocalizations(QStringLiteral("ar")), "ar", date),
                 QString::fromUtf16(u"١ رمضان ١٤٤٧ هـ"));
        QCOMPARE(formatHijriIn(lookupAppLocalizations(QStringLiteral("ur")), "ur", date),
                 QString::fromUtf16(u"۱ رمضان ۱۴۴۷ ہجری"));
    }

    void alertSummary_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("ar");
        QTest::newRow("0") << 0 << "Prayer alerts are off" << QString::fromUtf16(u"تنبيهات الصلاة متوقفة");
        // One alert has its own sentence in both languages, and the Arabic one spells the number
        // as a word. From two upwards the Arabic rows share one noun form with a digit before it.
        QTest::newRow("1") << 1 << "1 prayer alert on" << QString::fromUtf16(u"تنبيه صلاة واحد مفعّل");
        QTest::newRow("2") << 2 << "2 prayer alerts on" << QString::fromUtf16(u"٢ تنبيهات صلاة مفعّلة");
        QTest::newRow("3") << 3 << "3 prayer alerts on" << QString::fromUtf16(u"٣ تنبيهات صلاة مفعّلة");
        QTest::newRow("4") << 4 << "4 prayer alerts on" << QString::fromUtf16(u"٤ تنبيهات صلاة مفعّلة");
        QTest::newRow("5") << 5 << "5 prayer alerts on" << QString::fromUtf16(u"٥ تنبيهات صلاة مفعّلة");
    }
    void alertSummary()
    {
        QFETCH(int, count);
        QFETCH(QString, en);
        QFETCH(QString, ar);
        // The count chooses the sentence form, while the second argument is the number as it will
        // be shown; the caller must pass it in the digits of the language.
        QCOMPARE(lookupAppLocalizations(QStringLiteral("en")).prayerAlertsSummary(count, QString::number(count)), en);
        QCOMPARE(lookupAppLocalizations(QStringLiteral("ar")).prayerAlertsSummary(count, localizedAr(count)), ar);
    }

    // Which row is current and which is next, at moments of London's 1 March.
    void currentAndNext_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("current");  // -1: none
        QTest::addColumn<int>("next");
        QTest::addColumn<bool>("rowMarked");
        QTest::newRow("before fajr") << utc(3, 0) << -1 << int(Prayer::fajr) << true;
        // Sunrise ends fajr without starting another prayer, so nothing is current until dhuhr.
        QTest::newRow("after sunrise") << utc(8, 0) << -1 << int(Prayer::dhuhr) << true;
        QTest::newRow("after dhuhr") << utc(12, 30) << int(Prayer::dhuhr) << int(Prayer::asr) << true;
        // After isha the next prayer is tomorrow's fajr. The rows show today, so marking today's
        // fajr would point at a time long past.
        QTest::newRow("after isha") << utc(23, 0) << int(Prayer::isha) << int(Prayer::fajr) << false;
    }
    void currentAndNext()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, current);
        QFETCH(int, next);
        QFETCH(bool, rowMarked);
        const PrayerView view = computePrayerView(kLondon, PrayerSettings{}, now);
        const std::optional<Prayer> found = currentPrayer(view.today, now);
        // An empty optional becomes -1, matching the "none" value in the data table.
        QCOMPARE(found ? int(*found) : -1, current);
        QVERIFY(view.next);
        QCOMPARE(int(view.next->prayer), next);
        QCOMPARE(isNextRow(view, view.next->prayer), rowMarked);
        // Sunrise is one of the day's times but not a prayer to wait for, so its row is not marked
        // at any of these moments.
        QVERIFY(!isNextRow(view, Prayer::sunrise));
        if (!rowMarked) {
            // Being later than today's isha shows that the fajr in the view belongs to the
            // following day.
            QVERIFY(view.next->atUtc > view.today.at(Prayer::isha));
        }
    }

    // Far north the sun may not rise or set. A day without times fails as a
    // day at an unknown zone does; a day that computes is shown, and with no
    // times the day after, the next prayer after isha is not known.
    void polarDays_data()
    {
        QTest::addColumn<Place>("place");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");  // "fails", "unknown zone", "not known" or the next prayer's key
        const auto at = [](int month, int day, int h, int m) {
            return QDateTime(QDate(2026, month, day), QTime(h, m), QTimeZone::utc());
        };
        QTest::newRow("Tromsø polar night") << kTromso << at(12, 16, 11, 0) << "fails";
        QTest::newRow("Tromsø midnight sun") << kTromso << at(6, 21, 11, 0) << "fails";
        // 10:00 UTC is noon on Tromsø's summer clock, still ahead of that day's dhuhr.
        QTest::newRow("Tromsø 17 May, morning") << kTromso << at(5, 17, 10, 0) << "dhuhr";
        QTest::newRow("Tromsø before the polar night, evening")
            << kTromso << eveningBeforePolarNight(kTromso) << "not known";
        QTest::newRow("Murmansk polar night") << kMurmansk << at(12, 16, 9, 0) << "fails";
        QTest::newRow("Murmansk midnight sun") << kMurmansk << at(6, 21, 9, 0) << "fails";
        // The next prayer is later the same day, so the view can name it without needing any times
        // for tomorrow.
        QTest::newRow("Murmansk before the midnight sun, morning")
            << kMurmansk << morningBeforeMidnightSun(kMurmansk) << "dhuhr";
        QTest::newRow("Murmansk before the polar night, evening")
            << kMurmansk << eveningBeforePolarNight(kMurmansk) << "not known";
        // The date is an ordinary one in March, so the failure comes from the zone and not from
        // the sun; it has an exception type of its own.
        QTest::newRow("unknown zone") << kNowhere << at(3, 1, 12, 0) << "unknown zone";
    }
    void polarDays()
    {
        QFETCH(Place, place);
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        if (expected == "fails") {
            QVERIFY_THROWS_EXCEPTION(NoPrayerTimesError, computePrayerView(place, PrayerSettings{}, now));
            return;
        }
        if (expected == "unknown zone") {
            QVERIFY_THROWS_EXCEPTION(LocationNotFoundException, computePrayerView(place, PrayerSettings{}, now));
            return;
        }
        const PrayerView view = computePrayerView(place, PrayerSettings{}, now);
        // Today means the date on the place's own clock, not the UTC date; the two can differ near
        // midnight.
        QCOMPARE(view.today.date.date(), now.toTimeZone(QTimeZone(place.tz.toUtf8())).date());
        // A day that computes is complete: a view with a single invalid time among the others must
        // not be returned.
        for (const Prayer prayer : kAllPrayers)
            QVERIFY(view.today.at(prayer).isValid());
        if (expected == "not known") {
            // Guards the case itself: before isha the next prayer would still be one of today's
            // and would be known.
            QVERIFY(now > view.today.at(Prayer::isha));
            QVERIFY(!view.next);
            // Isha stays current even though nothing is known to follow it.
            QCOMPARE(currentPrayer(view.today, now), std::optional<Prayer>(Prayer::isha));
            for (const Prayer prayer : kAllPrayers)
                QVERIFY(!isNextRow(view, prayer));
        } else {
            QVERIFY(view.next);
            QCOMPARE(prayerKey(view.next->prayer), expected);
            QVERIFY(isNextRow(view, view.next->prayer));
        }
    }

    void noTimesCauses_data()
    {
        QTest::addColumn<Place>("place");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("cause");
        // The settings' own default method, so these rows follow it if the default changes.
        const int standard = int(PrayerSettings{}.method);
        QTest::newRow("polar night") << kTromso << QDate(2026, 12, 16) << standard << int(NoTimesCause::sun);
        QTest::newRow("midnight sun") << kTromso << QDate(2026, 6, 21) << standard << int(NoTimesCause::sun);
        QTest::newRow("Murmansk polar night") << kMurmansk << QDate(2026, 12, 16) << standard << int(NoTimesCause::sun);
        // The sun does set in Oulu on this date, but it does not sink far enough for the angle
        // this method uses for Maghrib, so the cause is not the sun's missing rise or set.
        QTest::newRow("a summer night too light for Tehran's Maghrib")
            << kOulu << QDate(2026, 6, 20) << int(CalculationMethod::tehran) << int(NoTimesCause::maghribAngle);
        // The day is searched for from 1 November instead of being written down: it is the first
        // one after the last day with times. The sun still rises then, but Asr cannot be computed.
        QTest::newRow("a sun too low for Asr") << kTromso << lastDayWithTimes(kTromso, QDate(2026, 11, 1)).addDays(1)
                                               << standard << int(NoTimesCause::asr);
    }
    // A day without times, and why: the view fails with the cause, and the
    // evening before one says why tomorrow has none.
    void noTimesCauses()
    {
        QFETCH(Place, place);
        QFETCH(QDate, day);
        QFETCH(int, method);
        QFETCH(int, cause);
        PrayerSettings settings;
        settings.method = CalculationMethod(method);
        // 10:00 UTC falls between 11:00 and 13:00 local time in Tromsø, Oulu and Murmansk, so the
        // local date is the day under test.
        const QDateTime noon(day, QTime(10, 0), QTimeZone::utc());
        // The list function reports a day without times by leaving it out, whereas
        // computePrayerView throws for the same day.
        QVERIFY(prayerDaysFrom(1, noon, place, settings).isEmpty());
        QCOMPARE(int(noTimesCause(day, place, settings)), cause);
        // Caught by hand because the cause inside the exception is compared too, not just its
        // type.
        try {
            computePrayerView(place, settings, noon);
            QFAIL("the day computed");
        } catch (const NoPrayerTimesError& e) {
            QCOMPARE(int(e.cause()), cause);
        }
        // The evening before, when that day has times, the next prayer is not known, for the same cause.
        const QList<PrayerDay> before = prayerDaysFrom(1, noon.addDays(-1), place, settings);
        // Deep in the polar night or the midnight sun the day before has no times either, so there
        // is no such evening to look at. The Asr row does go on, since its previous day is the
        // last one with times.
        if (before.isEmpty())
            return;
        // One minute after isha today's prayers are used up, so the next one would have to come
        // from the day that fails.
        const PrayerView evening = computePrayerView(place, settings, before[0].at(Prayer::isha).addSecs(60));
        QVERIFY(!evening.next);
        QCOMPARE(evening.tomorrowFails.has_value(), true);
        QCOMPARE(int(*evening.tomorrowFails), cause);
    }
    // Where the sun sets the Tehran method does compute once the nights darken again.
    void noCauseOnADayThatComputes()
    {
        // Same place and method as the June row that fails for its Maghrib angle; only the date
        // differs.
        PrayerSettings tehran;
        tehran.method = CalculationMethod::tehran;
        const PrayerView view =
            computePrayerView(kOulu, tehran, QDateTime(QDate(2026, 9, 1), QTime(8, 0), QTimeZone::utc()));
        QVERIFY(view.next);
        QVERIFY(!view.tomorrowFails);
    }

    // The day runs from 0 at sunrise to π at maghrib, and the night from π to 2π at the next
    // sunrise. Each part is divided evenly over its own length.
    void angles()
    {
        const QDateTime sunrise = utc(6, 0);
        const QDateTime maghrib = utc(18, 0);
        QCOMPARE(cycleAngle(sunrise, sunrise, maghrib), 0.0);
        QCOMPARE(cycleAngle(maghrib, sunrise, maghrib), kPi);
        QCOMPARE(cycleAngle(utc(12, 0), sunrise, maghrib), kPi / 2);
        // Midnight comes before this sunrise, so it belongs to the night that leads up to it: six
        // of twelve hours gone, hence halfway between π and 2π.
        QCOMPARE(cycleAngle(utc(0, 0), sunrise, maghrib), 3 * kPi / 2);
        // A millisecond is π / 43,200,000 of the twelve-hour night, about 7e-8, well inside the
        // 1e-6 tolerance. The angle must come close to 2π here and not jump to 0 early.
        const double justBefore = cycleAngle(sunrise.addMSecs(-1), sunrise, maghrib);
        QVERIFY(justBefore < 2 * kPi && justBefore > 2 * kPi - 1e-6);
        const double justAfter = cycleAngle(maghrib.addMSecs(1), sunrise, maghrib);
        QVERIFY(justAfter > kPi && justAfter < kPi + 1e-6);
        // Clamped beyond the night's ends.
        QCOMPARE(cycleAngle(utc(18, 0).addDays(2), sunrise, maghrib), 2 * kPi);
    }

    void geometry()
    {
        const DayCycleGeometry g(QSizeF(120, 84), false);
        // Centre 60 less a margin of 10 gives the horizontal radius 50. The day arc is 0.9 of
        // that, 45, and the night arc 0.32 of 45, 14.4.
        QCOMPARE(g.cx, 60.0);
        QCOMPARE(g.rx, 50.0);
        QCOMPARE(g.ry, 45.0);
        QCOMPARE(g.nightRy, 14.4);
        QCOMPARE(g.y0, 59.0);
        // Sunrise sits at the left end of the horizon, 60 - 50 = 10. Right to left it is mirrored
        // to 60 + 50 = 110 at the same height.
        QCOMPARE(g.pointAt(0), QPointF(10, 59));
        // 65 points make 64 segments, with both ends of the arc included.
        QCOMPARE(g.arc(0, kPi).size(), 65);
        const DayCycleGeometry rtl(QSizeF(120, 84), true);
        QCOMPARE(rtl.pointAt(0), QPointF(110, 59));
        // Wide box: bound by the height; narrow: by the width.
        QCOMPARE(DayCycleGeometry(QSizeF(300, 50), false).ry, 31.0);
        // Same ratios as above: half the width is 30, less 10 is 20, and 0.9 of that is 18. By
        // width alone the 300-wide box would give 126, so its 31 comes from the height.
        QCOMPARE(DayCycleGeometry(QSizeF(60, 200), false).ry, 18.0);
    }

    void offsets()
    {
        PrayerSettings settings;
        settings.offsetsMinutes = {{Prayer::fajr, 30}, {Prayer::isha, -2}};
        // Offsets stop at 30 minutes either way, so a step up from 30 leaves the value as it was.
        PrayerSettings same = steppedOffset(settings, Prayer::fajr, +1);
        QCOMPARE(same.offsetOf(Prayer::fajr), 30);
        PrayerSettings down = settings;
        // steppedOffset returns changed settings, so each result is fed into the next step: thirty
        // steps take 30 down to 0.
        for (int i = 0; i < 30; ++i) {
            down = steppedOffset(down, Prayer::fajr, -1);
        }
        // An offset that gets back to zero is removed from the map rather than kept as a zero
        // entry, and the offset of isha is untouched.
        QVERIFY(!down.offsetsMinutes.contains(Prayer::fajr));
        QCOMPARE(down.offsetOf(Prayer::isha), -2);
        // A prayer without an entry counts as zero, so its first step down stores -1.
        QCOMPARE(steppedOffset(PrayerSettings{}, Prayer::asr, -1).offsetsMinutes.value(Prayer::asr), -1);
        QCOMPARE(steppedOffset(PrayerSettings{.offsetsMinutes = {{Prayer::asr, -30}}}, Prayer::asr, -1)
                     .offsetOf(Prayer::asr),
                 -30);
    }

    void offsetText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plus") << "en" << 5 << "+5 min";
        QTest::newRow("zero") << "en" << 0 << "0 min";
        // English uses the true minus sign U+2212. The Arabic row below expects an ordinary
        // hyphen-minus inside the isolate instead.
        QTest::newRow("minus") << "en" << -5 << QString::fromUtf16(u"\u22125 min");
        // Right to left, the signed number is a left-to-right isolate before the unit.
        QTest::newRow("arabic") << "ar" << -5 << QString::fromUtf16(u"\u2066-٥\u2069 د");
        // Zero takes no sign, but it is still wrapped in the isolate marks U+2066 and U+2069 like
        // the other right-to-left numbers.
        QTest::newRow("arabic zero") << "ar" << 0 << QString::fromUtf16(u"\u2066٠\u2069 د");
        QTest::newRow("urdu") << "ur" << 12 << QString::fromUtf16(u"\u2066+۱۲\u2069 منٹ");
    }
    void offsetText()
    {
        QFETCH(QString, language);
        QFETCH(int, minutes);
        QFETCH(QString, expected);
        QCOMPARE(formatOffset(lookupAppLocalizations(language), language, minutes), expected);
    }

private:
    // Works for a single digit only, 0 to 9, because it adds n to the code point of the Arabic
    // zero: 3 gives U+0663. The data rows go no higher than 5.
    static QString localizedAr(int n) { return QString(QChar(0x0660 + n)); }
};

// No widget is created in these tests, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(PrayerViewRulesTest)
#include "test_prayer_view_rules.moc"
