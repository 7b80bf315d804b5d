// The zikr reminder planner: clock times and prayer anchors over seven days,
// today's met target, the id scheme and the cut at the limit.
#include "features/zikr/domain/zikr_reminder_plan.h"

#include <QTest>

using namespace velu;

namespace {

const QTimeZone kKarachi("Asia/Karachi");  // UTC+5, no daylight saving

Zikr dailyZikr(qint64 id, QList<int> minutes, QList<PrayerAnchor> anchors = {}, int timesPerDay = 1)
{
    ZikrSchedule s;
    s.start = LocalDay{2025, 1, 1};
    s.reminderMinutes = minutes;
    s.prayerReminders = anchors;
    s.timesPerDay = timesPerDay;
    return Zikr{id, QStringLiteral("Z%1").arg(id), {ZikrItem{PhraseSource{QStringLiteral("A")}, 3}}, s};
}

QDateTime karachi(int y, int m, int d, int h, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), kKarachi).toUTC();
}

}  // namespace

class TestZikrReminderPlan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clockRemindersOverSevenDays();
    void idScheme();
    void prayerAnchors();
    void limitKeepsTheEarliest();
    void unscheduledAndQuietZikrsAreSkipped();
    void daylightSavingWallClock_data();
    void daylightSavingWallClock();
};

// 08:00 and 21:00 daily, planned at 09:00: today's 21:00 and six days of both.
void TestZikrReminderPlan::clockRemindersOverSevenDays()
{
    const QDateTime now = karachi(2025, 3, 1, 9);
    const QList<Zikr> zikrs{dailyZikr(5, {480, 1260})};
    const auto plan = planZikrReminders(500, {}, now, {}, zikrs, kKarachi);
    QCOMPARE(plan.size(), 13);
    QCOMPARE(plan.first().atUtc, karachi(2025, 3, 1, 21));
    QCOMPARE(plan.first().remaining, 1);
    QCOMPARE(plan.first().total, 1);
    QCOMPARE(plan.last().atUtc, karachi(2025, 3, 7, 21));
    for (int i = 1; i < plan.size(); ++i)
        QVERIFY(plan[i - 1].atUtc <= plan[i].atUtc);

    const QHash<qint64, QList<QDateTime>> doneToday{{5, {karachi(2025, 3, 1, 8, 30)}}};
    const auto after = planZikrReminders(500, doneToday, now, {}, zikrs, kKarachi);
    QCOMPARE(after.size(), 12);
    QCOMPARE(after.first().atUtc, karachi(2025, 3, 2, 8));

    // Two a day with one done: today says one of two remains, later days two.
    const QList<Zikr> twice{dailyZikr(5, {1260}, {}, 2)};
    const auto partial = planZikrReminders(500, doneToday, now, {}, twice, kKarachi);
    QCOMPARE(partial.first().remaining, 1);
    QCOMPARE(partial[1].remaining, 2);
}

void TestZikrReminderPlan::idScheme()
{
    // 1 March 2025 is day 20,148 since 1970.
    QCOMPARE(LocalDay(2025, 3, 1).epochDay(), 20148);
    QCOMPARE(zikrReminderId(123456, LocalDay{2025, 3, 1}, 2), 1234564802);
    QVERIFY(isZikrReminderId(1000000000));
    QVERIFY(isZikrReminderId(1999999999));
    QVERIFY(!isZikrReminderId(999999999));
    QVERIFY(!isZikrReminderId(2000000000));

    // Clock slots come first, anchors continue after them.
    const QDateTime now = karachi(2025, 3, 1, 0, 30);
    PrayerTimesByDay times{{LocalDay{2025, 3, 1}, {{Prayer::isha, karachi(2025, 3, 1, 19, 40)}}}};
    const auto plan = planZikrReminders(500, {}, now, times, {dailyZikr(9, {600, 660}, {{Prayer::isha, 5}})}, kKarachi);
    QCOMPARE(plan[2].atUtc, karachi(2025, 3, 1, 19, 45));
    QCOMPARE(plan[2].id, zikrReminderId(9, LocalDay{2025, 3, 1}, 2));
}

void TestZikrReminderPlan::prayerAnchors()
{
    const QDateTime now = karachi(2025, 3, 1, 0, 0);
    const Zikr zikr = dailyZikr(3, {0}, {{Prayer::fajr, -10}});
    // No place: the anchor yields nothing, and minute 0 of today has passed.
    const auto bare = planZikrReminders(500, {}, now, {}, {zikr}, kKarachi);
    QCOMPARE(bare.size(), 6);
    QCOMPARE(bare.first().atUtc, karachi(2025, 3, 2, 0));

    PrayerTimesByDay times;
    for (int d = 1; d <= 7; ++d)
        times.insert(LocalDay{2025, 3, d}, {{Prayer::fajr, karachi(2025, 3, d, 5, 20)}});
    const auto anchored = planZikrReminders(500, {}, now, times, {zikr}, kKarachi);
    QCOMPARE(anchored.size(), 13);
    QCOMPARE(anchored.first().atUtc, karachi(2025, 3, 1, 5, 10));
    QCOMPARE(anchored.first().id, zikrReminderId(3, LocalDay{2025, 3, 1}, 1));
}

void TestZikrReminderPlan::limitKeepsTheEarliest()
{
    QList<int> minutes;
    for (int m = 0; m < 12; ++m)
        minutes << 60 + m * 60;
    QList<Zikr> zikrs;
    for (int id = 1; id <= 7; ++id)
        zikrs << dailyZikr(id, minutes);
    const QDateTime now = karachi(2025, 3, 1, 0, 0);
    const auto all = planZikrReminders(1000, {}, now, {}, zikrs, kKarachi);
    QCOMPARE(all.size(), 7 * 7 * 12);
    const auto cut = planZikrReminders(500, {}, now, {}, zikrs, kKarachi);
    QCOMPARE(cut.size(), 500);
    QCOMPARE(cut.last().atUtc, all[499].atUtc);
    QVERIFY(cut.last().atUtc <= all[500].atUtc);
}

void TestZikrReminderPlan::unscheduledAndQuietZikrsAreSkipped()
{
    Zikr unscheduled = dailyZikr(1, {600});
    unscheduled.schedule.reset();
    const Zikr quiet = dailyZikr(2, {});
    Zikr weekly = dailyZikr(3, {600});
    weekly.schedule->repeat = ZikrRepeat::weekly;  // 2025-01-01 is a Wednesday
    const auto plan = planZikrReminders(500, {}, karachi(2025, 3, 1, 0), {}, {unscheduled, quiet, weekly}, kKarachi);
    QCOMPARE(plan.size(), 1);
    QCOMPARE(plan.first().atUtc, karachi(2025, 3, 5, 10));
}

// A clock time the zone skips moves forward by the gap; one it shows twice
// takes the first instant. Every day of the week keeps its reminder.
void TestZikrReminderPlan::daylightSavingWallClock_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QDateTime>("expected");
    auto utc = [](int y, int m, int d, int h, int min) {
        return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone::utc());
    };
    // 02:00 EST jumps to 03:00 EDT: 02:30 is 03:30 EDT.
    QTest::newRow("New York gap") << "America/New_York" << QDate(2025, 3, 9) << 150 << utc(2025, 3, 9, 7, 30);
    // 01:00..02:00 comes twice: the first is still EDT.
    QTest::newRow("New York repeated hour")
        << "America/New_York" << QDate(2025, 11, 2) << 90 << utc(2025, 11, 2, 5, 30);
    // Midnight itself is skipped: 00:00 is 01:00 CDT.
    QTest::newRow("Havana midnight gap") << "America/Havana" << QDate(2025, 3, 9) << 0 << utc(2025, 3, 9, 5, 0);
    QTest::newRow("Havana repeated midnight hour")
        << "America/Havana" << QDate(2025, 11, 2) << 30 << utc(2025, 11, 2, 4, 30);
    // A half-hour gap: 02:15 is 02:45 at +11:00.
    QTest::newRow("Lord Howe half-hour gap")
        << "Australia/Lord_Howe" << QDate(2025, 10, 5) << 135 << utc(2025, 10, 4, 15, 45);
    QTest::newRow("ordinary day") << "America/New_York" << QDate(2025, 3, 10) << 150 << utc(2025, 3, 10, 6, 30);
}

void TestZikrReminderPlan::daylightSavingWallClock()
{
    QFETCH(QString, zone);
    QFETCH(QDate, day);
    QFETCH(int, minute);
    QFETCH(QDateTime, expected);
    const QTimeZone tz(zone.toUtf8());
    QVERIFY(tz.isValid());
    // Planned at noon, three days before: that day's early reminder has passed, the six others stay.
    const QDateTime now = QDateTime(day.addDays(-3), QTime(12, 0), tz).toUTC();
    const auto plan = planZikrReminders(500, {}, now, {}, {dailyZikr(4, {minute})}, tz);
    QCOMPARE(plan.size(), 6);
    const LocalDay local{day.year(), day.month(), day.day()};
    const auto it = std::find_if(plan.cbegin(), plan.cend(),
                                 [&](const PlannedZikrReminder& r) { return r.id == zikrReminderId(4, local, 0); });
    QVERIFY(it != plan.cend());
    QCOMPARE(it->atUtc, expected);
    for (int i = 1; i < plan.size(); ++i)
        QVERIFY(plan[i - 1].atUtc < plan[i].atUtc);
}

QTEST_GUILESS_MAIN(TestZikrReminderPlan)
#include "test_zikr_reminder_plan.moc"
