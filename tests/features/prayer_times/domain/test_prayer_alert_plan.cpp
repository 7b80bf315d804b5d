// Planning prayer alerts from calculated days: which times are kept, their ids
// and the cap.
#include "features/prayer_times/domain/prayer_alert_plan.h"

#include <QTest>
#include <QTimeZone>

using namespace velu;

namespace {

// A day whose prayers fall at 05:00, 06:30, 12:00, 15:30, 18:00 and 19:30 UTC.
PrayerDay dayAt(const QDate& date)
{
    PrayerDay day;
    // The date is midnight in local time while the prayer times are UTC instants; the ids are
    // built from this date.
    day.date = QDateTime(date, QTime(0, 0));
    // Listed in the order of kAllPrayers, which has sunrise second, so the two sequences must stay
    // aligned.
    const QTime times[] = {QTime(5, 0), QTime(6, 30), QTime(12, 0), QTime(15, 30), QTime(18, 0), QTime(19, 30)};
    for (int i = 0; i < 6; ++i)
        day.times.insert(kAllPrayers[i], QDateTime(date, times[i], QTimeZone::utc()));
    return day;
}

// Consecutive days from the first; a count of 0 gives an empty list.
QList<PrayerDay> days(int count, const QDate& first = QDate(2030, 3, 1))
{
    QList<PrayerDay> out;
    for (int i = 0; i < count; ++i)
        out << dayAt(first.addDays(i));
    return out;
}

// Every prayer but sunrise, which gets no alert even when it is enabled.
const QList<Prayer> kFive = {Prayer::fajr, Prayer::dhuhr, Prayer::asr, Prayer::maghrib, Prayer::isha};

// An instant in March 2030, the month days() starts in by default, so d = 1 is the first planned
// day.
QDateTime utc(int d, int h, int m, int s = 0)
{
    return QDateTime(QDate(2030, 3, d), QTime(h, m, s), QTimeZone::utc());
}

}  // namespace

class TestPrayerAlertPlan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void plan_data();
    void plan();
    void idsComeFromTheDateAndTheIndex();
    void idRange_data();
    void idRange();
    void capKeepsTheEarliest();
};

void TestPrayerAlertPlan::plan_data()
{
    QTest::addColumn<QList<Prayer>>("enabled");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("dayCount");
    QTest::addColumn<QList<int>>("ids");

    QTest::newRow("no enabled prayer") << QList<Prayer>{} << utc(1, 0, 0) << 2 << QList<int>{};
    QTest::newRow("no days") << kFive << utc(1, 0, 0) << 0 << QList<int>{};
    // An alert must lie strictly after now, so only the second day's dhuhr is left. Its id is the
    // date as eight digits followed by the prayer's index: 20300302 and 2 give 203003022.
    QTest::newRow("now equal to dhuhr: dhuhr not kept")
        << QList<Prayer>{Prayer::dhuhr} << utc(1, 12, 0) << 2 << QList<int>{203003022};
    QTest::newRow("a second before dhuhr: kept")
        << QList<Prayer>{Prayer::dhuhr} << utc(1, 11, 59, 59) << 2 << QList<int>{203003012, 203003022};
    // Sunrise is dropped but still takes up index 1, so isha keeps index 5 and the id ends in 5.
    QTest::newRow("sunrise is never planned")
        << QList<Prayer>{Prayer::sunrise, Prayer::isha} << utc(1, 0, 0) << 1 << QList<int>{203003015};
    // At 20:00 the first day's last prayer, 19:30, has passed; the second day's ids jump from 0 to
    // 2 over sunrise.
    QTest::newRow("after isha: tomorrow")
        << kFive << utc(1, 20, 0) << 2 << QList<int>{203003020, 203003022, 203003023, 203003024, 203003025};
    // The plan is ordered by time, so fajr comes first although isha was enabled first.
    QTest::newRow("insertion order does not matter")
        << QList<Prayer>{Prayer::isha, Prayer::fajr} << utc(1, 0, 0) << 1 << QList<int>{203003010, 203003015};
}

void TestPrayerAlertPlan::plan()
{
    QFETCH(QList<Prayer>, enabled);
    QFETCH(QDateTime, now);
    QFETCH(int, dayCount);
    QFETCH(QList<int>, ids);
    QList<int> got;
    // Two days give at most ten alerts, so the cap of 35 never cuts anything in these rows.
    for (const auto& a : planPrayerAlerts(35, days(dayCount), enabled, now)) {
        QVERIFY(a.prayer != Prayer::sunrise);
        QVERIFY(a.atUtc > now);
        got << a.id;
    }
    QCOMPARE(got, ids);
}

void TestPrayerAlertPlan::idsComeFromTheDateAndTheIndex()
{
    QCOMPARE(prayerAlertId(QDate(2030, 3, 1), Prayer::fajr), 203003010);
    QCOMPARE(prayerAlertId(QDate(2030, 12, 31), Prayer::isha), 203012315);
    // The largest id a four-digit year can give. It still fits an int and stays below the upper
    // limit of 999999999.
    QCOMPARE(prayerAlertId(QDate(9999, 12, 31), Prayer::isha), 999912315);
    QVERIFY(isPrayerAlertId(prayerAlertId(QDate(9999, 12, 31), Prayer::isha)));
    // The id follows the day's own date, not the instant's UTC date.
    PrayerDay late = dayAt(QDate(2030, 3, 2));
    // Isha at 00:30 UTC on 3 March is listed under 2 March, so the id must be 203003025 and not
    // 203003035.
    late.times[Prayer::isha] = QDateTime(QDate(2030, 3, 3), QTime(0, 30), QTimeZone::utc());
    const auto plan = planPrayerAlerts(35, {late}, {Prayer::isha}, utc(1, 0, 0));
    QCOMPARE(plan.size(), 1);
    QCOMPARE(plan.first().id, 203003025);
}

void TestPrayerAlertPlan::idRange_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("inRange");
    // The rows probe both ends of the range: 1 and 999999999 belong to it, while 0 and 1000000000
    // are just outside.
    QTest::newRow("0") << qint64(0) << false;
    QTest::newRow("1") << qint64(1) << true;
    QTest::newRow("999999999") << qint64(999'999'999) << true;
    QTest::newRow("zikr range") << qint64(1'000'000'000) << false;
    QTest::newRow("occasion range") << qint64(2'100'000'000) << false;
    QTest::newRow("negative") << qint64(-5) << false;
}

void TestPrayerAlertPlan::idRange()
{
    QFETCH(qint64, id);
    QFETCH(bool, inRange);
    QCOMPARE(isPrayerAlertId(id), inRange);
}

// Five prayers over eight days are 40 candidates: the 35 earliest stay and the
// last day is cut short.
void TestPrayerAlertPlan::capKeepsTheEarliest()
{
    // 35 alerts at five a day fill exactly seven days, so the last one kept is isha of 7 March.
    const auto plan = planPrayerAlerts(35, days(8), kFive, utc(1, 0, 0));
    QCOMPARE(plan.size(), 35);
    // Strictly rising times show that the plan is sorted and holds no two alerts for the same
    // instant.
    for (int i = 1; i < plan.size(); ++i)
        QVERIFY(plan[i - 1].atUtc < plan[i].atUtc);
    QCOMPARE(plan.first().id, 203003010);
    QCOMPARE(plan.last().id, 203003075);  // day 7's isha; day 8 is left out
    QCOMPARE(planPrayerAlerts(3, days(8), kFive, utc(1, 0, 0)).size(), 3);
}

QTEST_GUILESS_MAIN(TestPrayerAlertPlan)
#include "test_prayer_alert_plan.moc"
