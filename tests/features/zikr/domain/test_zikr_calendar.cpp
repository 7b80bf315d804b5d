// The zikr model's calendar rules: LocalDay, due days of every repeat kind,
// occurrences, today's remaining count, prayer-anchor text, the month grid
// and the streak.
#include "features/zikr/domain/tasbih_beads.h"
#include "features/zikr/domain/zikr.h"
#include "features/zikr/domain/zikr_presets.h"

#include <QSet>
#include <QTest>

using namespace velu;

namespace {

// Checks the calendar rules with literal dates, partly in direct calls and partly through tables.
// A slot whose name ends in _data fills rows, and Qt Test then runs the slot of the same name once
// per row, which reads the columns back by name with QFETCH. Dates come from day() and schedules
// from scheduleFrom(), so a case shows just what differs from a plain schedule. The slots share no
// state, since each builds its own values, and the current time is passed in where a rule needs
// it.
LocalDay day(const char* text)
{
    // The optional is dereferenced without a check, so the literal must have the form tryParse
    // accepts. A month or day out of range still passes.
    return *LocalDay::tryParse(QString::fromLatin1(text));
}

// Weekdays, end day, occurrence limit and times per day keep the defaults of ZikrSchedule; a case
// that needs them sets them on the returned copy.
ZikrSchedule scheduleFrom(const char* start, ZikrRepeat repeat, int interval = 1)
{
    ZikrSchedule s;
    s.start = day(start);
    s.repeat = repeat;
    s.interval = interval;
    return s;
}

}  // namespace

// Lets a schedule travel through QVariant as a test column. The macro specialises a global
// template, so it has to stand outside the namespaces and ahead of addColumn<ZikrSchedule>.
Q_DECLARE_METATYPE(velu::ZikrSchedule)

class TestZikrCalendar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void outOfRangeDaysNormalise();
    void textAndEquality();
    void dueDays_data();
    void dueDays();
    void occurrences();
    void remainingTodayUsesTheDeviceZone();
    void anchors();
    void grid();
    void streak_data();
    void streak();
    void signatures();
    void beads_data();
    void beads();
};

void TestZikrCalendar::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "2025-03-07" << true;
    // The form is fixed at four, two and two digits with nothing around them, so a missing zero or
    // a trailing blank is refused instead of repaired.
    QTest::newRow("short month") << "2025-3-07" << false;
    QTest::newRow("trailing blank") << "2025-03-07 " << false;
    QTest::newRow("two-digit year") << "25-03-07" << false;
    // These characters count as digits in Unicode, so a parser built on QChar::isDigit would let
    // them through; the row holds it to ASCII digits.
    QTest::newRow("arabic digits") << QString::fromUtf8("٢٠٢٥-03-07") << false;
    // Parsing judges the form alone. Month 13 and day 40 are left for the date arithmetic to carry
    // over.
    QTest::newRow("out of range") << "2024-13-40" << true;
}

void TestZikrCalendar::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(LocalDay::tryParse(text).has_value(), valid);
}

// 2024-13-40 keeps its fields but computes as 9 February 2025.
void TestZikrCalendar::outOfRangeDaysNormalise()
{
    const LocalDay odd = day("2024-13-40");
    QCOMPARE(odd.month, 13);
    QCOMPARE(odd.day, 40);
    // Month 13 of 2024 is January 2025, and its day 40 is 40 - 31 = 9 February. Adding zero days
    // is what turns the kept fields into a real date.
    QCOMPARE(odd.plusDays(0), (LocalDay{2025, 2, 9}));
    QCOMPARE(odd.weekday(), 7);  // a Sunday
    // Day 0 is the day before the 1st, so the carry also works downwards.
    QCOMPARE((LocalDay{2025, 3, 0}).plusDays(0), (LocalDay{2025, 2, 28}));
    // From 1 January, 30 days reach the 31st and 9 more reach 9 February.
    QCOMPARE(day("2025-01-01").daysUntil(odd), 39);
    QCOMPARE(day("2025-03-01").plusDays(-1), day("2025-02-28"));
    QCOMPARE(day("2024-03-01").plusDays(-1), day("2024-02-29"));
}

void TestZikrCalendar::textAndEquality()
{
    // The year is padded to four digits, which is the width the parser requires.
    QCOMPARE((LocalDay{987, 1, 5}).toString(), QStringLiteral("0987-01-05"));
    QCOMPARE((LocalDay{2025, 3, 7}), (LocalDay{2025, 3, 7}));
    // The hash follows equality: days built other ways (and fields kept as
    // given, equal by their key) hash alike; other days hash apart.
    const LocalDay march7{2025, 3, 7};
    // The last value shows that equality does not normalise. Counted on the calendar, day 107 of
    // February 2025 is 18 May, yet it equals 7 March because month times 100 plus day gives 200 +
    // 107 = 307 for both. Call plusDays(0) before comparing fields that may be out of range.
    for (const LocalDay& same : {day("2025-03-07"), LocalDay::fromDate(QDate(2025, 3, 7)),
                                 day("2025-03-06").plusDays(1), LocalDay{2025, 2, 107}}) {
        QCOMPARE(same, march7);
        QCOMPARE(qHash(same), qHash(march7));
    }
    // Neighbouring days, month and day swapped, another month and other years: a hash that ignored
    // a field or mixed the fields symmetrically would collide here.
    const QList<LocalDay> others{{2025, 3, 8}, {2025, 3, 6}, {2025, 7, 3}, {2025, 4, 7}, {2024, 3, 7}, {2026, 3, 7}};
    for (const LocalDay& other : others) {
        QVERIFY(other != march7);
        QVERIFY2(qHash(other) != qHash(march7), qPrintable(other.toString()));
    }
    // March 7 goes in twice, once from fields and once from text, and must take one place: six
    // others plus one make seven.
    QCOMPARE((QSet<LocalDay>(others.cbegin(), others.cend()) << march7 << day("2025-03-07")).size(), others.size() + 1);
    QVERIFY(day("2025-03-06").isBefore(day("2025-03-07")));
    QVERIFY(day("2025-03-08").isAfter(day("2025-03-07")));
    QCOMPARE(day("2025-03-08").compareTo(day("2025-03-07")), 1);
    // The distance is signed, negative when the argument lies earlier.
    QCOMPARE(day("2025-03-08").daysUntil(day("2025-03-07")), -1);
    // 22:30 UTC is 03:30 the next morning at UTC+5, so the zone decides the day.
    QCOMPARE(localDay(QDateTime(QDate(2025, 3, 7), QTime(22, 30), QTimeZone::utc()), QTimeZone("Asia/Karachi")),
             day("2025-03-08"));
}

void TestZikrCalendar::dueDays_data()
{
    QTest::addColumn<ZikrSchedule>("schedule");
    QTest::addColumn<QString>("on");
    QTest::addColumn<bool>("due");

    // A day is due when its distance from the start divides by the interval: 0, 3 and 6 pass, 1
    // does not.
    const ZikrSchedule every3 = scheduleFrom("2025-01-01", ZikrRepeat::daily, 3);
    QTest::newRow("daily/3 start") << every3 << "2025-01-01" << true;
    QTest::newRow("daily/3 +1") << every3 << "2025-01-02" << false;
    QTest::newRow("daily/3 +3") << every3 << "2025-01-04" << true;
    QTest::newRow("daily/3 +6") << every3 << "2025-01-07" << true;
    // This is exactly three days before the start, so the interval alone would accept it; the row
    // needs the separate check against the start day.
    QTest::newRow("daily before start") << every3 << "2024-12-29" << false;

    // 2025-01-01 is a Wednesday.
    const ZikrSchedule fortnightly = scheduleFrom("2025-01-01", ZikrRepeat::weekly, 2);
    // With no weekdays set, the weekday of the start is used, and the interval skips every second
    // week.
    QTest::newRow("weekly/2 start") << fortnightly << "2025-01-01" << true;
    QTest::newRow("weekly/2 next week") << fortnightly << "2025-01-08" << false;
    QTest::newRow("weekly/2 two weeks") << fortnightly << "2025-01-15" << true;
    QTest::newRow("weekly/2 other weekday") << fortnightly << "2025-01-02" << false;
    ZikrSchedule monFri = scheduleFrom("2025-01-01", ZikrRepeat::weekly);
    // Weekdays run from 1 for Monday to 7 for Sunday. Once the set is filled, the start's own
    // weekday no longer counts unless it is listed, hence the refused Wednesday below.
    monFri.weekdays = {1, 5};
    QTest::newRow("weekly {1,5} friday of start week") << monFri << "2025-01-03" << true;
    // This Monday is in the same week as the start but two days ahead of it, so belonging to the
    // start week is not enough.
    QTest::newRow("weekly {1,5} monday before start") << monFri << "2024-12-30" << false;
    QTest::newRow("weekly {1,5} next monday") << monFri << "2025-01-06" << true;
    QTest::newRow("weekly {1,5} wednesday") << monFri << "2025-01-08" << false;

    const ZikrSchedule monthly = scheduleFrom("2025-01-31", ZikrRepeat::monthly);
    // A month without a 31st falls back to its last day. The target day is taken from the start
    // each time, so March returns to the 31st after February's 28th.
    QTest::newRow("monthly 28 Feb") << monthly << "2025-02-28" << true;
    QTest::newRow("monthly 27 Feb") << monthly << "2025-02-27" << false;
    QTest::newRow("monthly 31 Mar") << monthly << "2025-03-31" << true;
    QTest::newRow("monthly 30 Mar") << monthly << "2025-03-30" << false;
    QTest::newRow("monthly 30 Apr") << monthly << "2025-04-30" << true;
    const ZikrSchedule leap = scheduleFrom("2024-01-31", ZikrRepeat::monthly);
    QTest::newRow("monthly leap 29 Feb") << leap << "2024-02-29" << true;
    QTest::newRow("monthly leap 28 Feb") << leap << "2024-02-28" << false;
    // The interval counts calendar months: February is one month on and skipped, March is two and
    // due.
    const ZikrSchedule bimonthly = scheduleFrom("2025-01-31", ZikrRepeat::monthly, 2);
    QTest::newRow("monthly/2 skips Feb") << bimonthly << "2025-02-28" << false;
    QTest::newRow("monthly/2 31 Mar") << bimonthly << "2025-03-31" << true;

    // A single event ignores the end day and the occurrence limit. Both are set wide here, and 6
    // May is still not due.
    ZikrSchedule once = scheduleFrom("2025-05-05", ZikrRepeat::once);
    once.end = day("2025-12-31");
    once.occurrences = 5;
    QTest::newRow("once start") << once << "2025-05-05" << true;
    QTest::newRow("once after") << once << "2025-05-06" << false;

    ZikrSchedule ended = scheduleFrom("2025-01-01", ZikrRepeat::daily);
    // The end day is inclusive.
    ended.end = day("2025-01-10");
    QTest::newRow("end day") << ended << "2025-01-10" << true;
    QTest::newRow("after end") << ended << "2025-01-11" << false;
    ZikrSchedule zero = scheduleFrom("2025-01-01", ZikrRepeat::daily, 0);
    QTest::newRow("interval 0 counts as 1") << zero << "2025-01-02" << true;
}

void TestZikrCalendar::dueDays()
{
    QFETCH(ZikrSchedule, schedule);
    QFETCH(QString, on);
    QFETCH(bool, due);
    QCOMPARE(schedule.isActiveOn(*LocalDay::tryParse(on)), due);
}

// The first n accepted days are due; counting stops 3660 days after the start.
void TestZikrCalendar::occurrences()
{
    // Three occurrences use up 1, 2 and 3 January, so the 4th is refused although the daily rule
    // accepts it.
    ZikrSchedule s = scheduleFrom("2025-01-01", ZikrRepeat::daily);
    s.occurrences = 3;
    QVERIFY(s.isActiveOn(day("2025-01-01")));
    QVERIFY(s.isActiveOn(day("2025-01-03")));
    QVERIFY(!s.isActiveOn(day("2025-01-04")));

    // The limit is far beyond the days tried, so the refusal at day 3661 can come from the
    // counting range alone.
    s.occurrences = 100000;
    QVERIFY(s.isActiveOn(s.start.plusDays(3660)));
    QVERIFY(!s.isActiveOn(s.start.plusDays(3661)));

    // Occurrences count due days, not calendar days: 1 and 8 January are the two, and the 15th
    // would be the third.
    ZikrSchedule weekly = scheduleFrom("2025-01-01", ZikrRepeat::weekly);
    weekly.occurrences = 2;
    QVERIFY(weekly.isActiveOn(day("2025-01-08")));
    QVERIFY(!weekly.isActiveOn(day("2025-01-15")));
}

void TestZikrCalendar::remainingTodayUsesTheDeviceZone()
{
    const QTimeZone karachi("Asia/Karachi");  // UTC+5
    ZikrSchedule s = scheduleFrom("2025-01-01", ZikrRepeat::daily);
    s.timesPerDay = 3;
    const QDateTime now(QDate(2025, 6, 10), QTime(12, 0), karachi);
    QList<QDateTime> five;
    for (int i = 0; i < 5; ++i)
        five << QDateTime(QDate(2025, 6, 10), QTime(8 + i, 0), karachi).toUTC();
    // Five completions against three a day would give -2; the result stops at 0.
    QCOMPARE(remainingToday(s, five, now, karachi), 0);

    // 20:00 UTC on the 9th is already the 10th in Karachi; 18:30 UTC is the 9th.
    const QList<QDateTime> edges{QDateTime(QDate(2025, 6, 9), QTime(20, 0), QTimeZone::utc()),
                                 QDateTime(QDate(2025, 6, 9), QTime(18, 30), QTimeZone::utc())};
    // At UTC+5 the two instants are 01:00 on the 10th and 23:30 on the 9th, so one counts for the
    // 10th.
    QCOMPARE(completionsOn(day("2025-06-10"), edges, karachi), 1);
    QCOMPARE(remainingToday(s, edges, now, karachi), 2);
    // Read in UTC, now is 07:00 on the 10th and both completions lie on the 9th, so all three
    // remain.
    QCOMPARE(remainingToday(s, edges, now, QTimeZone::utc()), 3);

    // The single day was 1 January, so nothing remains in June even with no completions.
    s.repeat = ZikrRepeat::once;
    QCOMPARE(remainingToday(s, {}, now, karachi), 0);
}

void TestZikrCalendar::anchors()
{
    // A bad entry is dropped by itself and its neighbours survive: no colon, minutes that are not
    // a number, and a capital letter, as names are case-sensitive.
    const QList<PrayerAnchor> decoded = PrayerAnchor::decodeAll(QStringLiteral("fajr:-10;bad;isha:x;Maghrib:5;asr:+5"));
    QCOMPARE(decoded, (QList<PrayerAnchor>{{Prayer::fajr, -10}, {Prayer::asr, 5}}));
    // A plus sign is accepted on reading but not written back, so decoding and encoding may change
    // the text.
    QCOMPARE(PrayerAnchor::encodeAll(decoded), QStringLiteral("fajr:-10;asr:5"));
    QCOMPARE(PrayerAnchor::encodeAll({{Prayer::fajr, -10}, {Prayer::maghrib, 0}}),
             QStringLiteral("fajr:-10;maghrib:0"));
    QCOMPARE(PrayerAnchor::encodeAll({}), QString());
    QVERIFY(PrayerAnchor::decodeAll(QString()).isEmpty());
    QCOMPARE(PrayerAnchor::decodeAll(QStringLiteral("sunrise:15;dhuhr:1:2")),
             (QList<PrayerAnchor>{{Prayer::sunrise, 15}}));
    // The hash follows equality: a decoded anchor hashes as the one it
    // equals; a change of prayer, minutes or sign hashes apart.
    const PrayerAnchor isha3{Prayer::isha, 3};
    QCOMPARE(PrayerAnchor::decodeAll(QStringLiteral("isha:+3")), QList<PrayerAnchor>{isha3});
    QCOMPARE(qHash(PrayerAnchor::decodeAll(QStringLiteral("isha:+3")).constFirst()), qHash(isha3));
    const QList<PrayerAnchor> others{
        {Prayer::isha, -3}, {Prayer::isha, 4}, {Prayer::isha, 0}, {Prayer::maghrib, 3}, {Prayer::fajr, 3}};
    for (const PrayerAnchor& other : others) {
        QVERIFY(other != isha3);
        QVERIFY2(qHash(other) != qHash(isha3), qPrintable(PrayerAnchor::encodeAll({other})));
    }
}

void TestZikrCalendar::grid()
{
    // Weeks start on Monday. 1 June 2025 is a Sunday, so six cells stay blank before it.
    const MonthGrid june = monthGrid(2025, 6);
    QCOMPARE(june.days.size(), 30);
    QCOMPARE(june.leadingBlanks, 6);
    QCOMPARE(june.days.first(), day("2025-06-01"));
    QCOMPARE(june.days.last(), day("2025-06-30"));
    QCOMPARE(monthGrid(2024, 2).days.size(), 29);
    QCOMPARE(monthGrid(2025, 9).leadingBlanks, 0);  // 1 September 2025 is a Monday
}

void TestZikrCalendar::streak_data()
{
    QTest::addColumn<QList<int>>("daysBack");
    QTest::addColumn<int>("run");
    // A day still open does not break the run; counting may begin at yesterday.
    QTest::newRow("three before today, none today") << QList<int>{1, 2, 3} << 3;
    QTest::newRow("today and two before") << QList<int>{0, 1, 2} << 3;
    // Today is done, so counting starts there and stops at the gap, leaving 1.
    QTest::newRow("gap yesterday, today") << QList<int>{0, 2, 3} << 1;
    QTest::newRow("nothing since two days") << QList<int>{2, 3} << 0;
    QTest::newRow("none") << QList<int>{} << 0;
}

void TestZikrCalendar::streak()
{
    QFETCH(QList<int>, daysBack);
    QFETCH(int, run);
    // The first of a month makes the run cross into February, where one day back is the 28th.
    const LocalDay today = day("2025-03-01");
    QSet<LocalDay> days;
    for (int back : daysBack)
        days.insert(today.plusDays(-back));
    QCOMPARE(zikrStreak(days, today), run);
}

void TestZikrCalendar::signatures()
{
    QCOMPARE(ZikrSource(QuranRangeSource{{2, 255}, {2, 257}}).signature(), QStringLiteral("q:2:255-2:257"));
    QCOMPARE(ZikrSource(PhraseSource{QStringLiteral("A")}).signature(), QStringLiteral("p:A"));
    QCOMPARE(ZikrSource(CustomTextSource{QStringLiteral("B")}).signature(), QStringLiteral("c:B"));
    QCOMPARE(ZikrSource(ImageSource{QStringLiteral("zikr_images/1.png")}).signature(),
             QStringLiteral("i:zikr_images/1.png"));
    // The library key has colons of its own and is kept unescaped, so just the first colon
    // separates the kind from the content.
    QCOMPARE(ZikrSource(LibrarySource{QStringLiteral("q:2:127-127")}).signature(), QStringLiteral("l:q:2:127-127"));
    const Zikr z{0, QStringLiteral("t"), tasbihItems(), std::nullopt};
    QCOMPARE(z.totalCount(), 100);
    QCOMPARE(Zikr{}.totalCount(), 0);
    // This joins with the multiplication sign, while sessionSignature uses a plain letter x; the
    // two texts are not interchangeable.
    QCOMPARE(presetSignature(
                 {ZikrItem{PhraseSource{QStringLiteral("A")}, 33}, ZikrItem{PhraseSource{QStringLiteral("B")}, 34}}),
             QString::fromUtf8("p:A×33|p:B×34"));
    // An unknown name falls back to daily instead of failing.
    QCOMPARE(zikrRepeatByName(QStringLiteral("fortnightly")), ZikrRepeat::daily);
    QCOMPARE(zikrRepeatByName(QStringLiteral("monthly")), ZikrRepeat::monthly);
}

void TestZikrCalendar::beads_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("beads");
    QTest::addColumn<int>("lit");
    // A target of zero or less still gives one bead.
    QTest::newRow("target 0") << 0 << 0 << 1 << 0;
    QTest::newRow("target -3, count 2") << 2 << -3 << 1 << 1;
    QTest::newRow("target 7") << 3 << 7 << 7 << 3;
    QTest::newRow("target 33 full") << 33 << 33 << 33 << 33;
    QTest::newRow("target 34") << 1 << 34 << 33 << 1;
    // A full round stays lit until the next count. Lit beads follow (count - 1) % 33 + 1: 33 gives
    // 33, 34 gives 1, 66 gives 33 and 100 gives 1.
    QTest::newRow("100 at 33") << 33 << 100 << 33 << 33;
    QTest::newRow("100 at 34") << 34 << 100 << 33 << 1;
    QTest::newRow("100 at 66") << 66 << 100 << 33 << 33;
    QTest::newRow("100 at 99") << 99 << 100 << 33 << 33;
    QTest::newRow("100 at 100") << 100 << 100 << 33 << 1;
}

void TestZikrCalendar::beads()
{
    QFETCH(int, count);
    QFETCH(int, target);
    QFETCH(int, beads);
    QFETCH(int, lit);
    QCOMPARE(tasbihBeads(target), beads);
    QCOMPARE(tasbihLit(count, target), lit);
}

// Runs on QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestZikrCalendar)
#include "test_zikr_calendar.moc"
