// The calendar of occasions, their words, their routes and the 21-day reminder
// plan, over the real Umm al-Qura conversion.
#include "features/home/domain/occasion.h"
#include "features/prayer_times/domain/hijri.h"
#include "l10n/gen/app_localizations.h"

#include <QTest>

using namespace velu;

namespace {

// The first day from `from` on which the predicate holds, within ~40 years.
template <class Pred>
QDate firstDay(const QDate& from, Pred pred)
{
    // The end date is exclusive and the scan runs forward day by day, so the result is the
    // earliest match.
    for (QDate d = from; d < from.addYears(40); d = d.addDays(1)) {
        if (pred(d))
            return d;
    }
    // No match gives a null date. Callers check isValid() where a rare date could be missing, so a
    // failed search is not mistaken for a wrong occasion.
    return {};
}

// A date that hijriFor cannot convert counts as no match, so a search simply passes over it.
bool isHijri(const QDate& d, int month, int day)
{
    const auto h = hijriFor(d);
    return h && h->month == month && h->day == day;
}

// A fixed start, not today's date, makes the searches find the same days on every run.
const QDate kFrom(2025, 1, 1);

}  // namespace

class TestOccasion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rulesInOrder();
    void fridayThatIsFirstOfRamadan();
    void fridaysInRamadanAndOtherDays();
    void copies_data();
    void copies();
    void routes();
    void idBoundaries();
    void idsOfTheWindowDiffer();
    void reminderWindowRollsOverYearEnd();
    void dayKey();
};

void TestOccasion::rulesInOrder()
{
    // The dates are found through the conversion itself rather than written down, so the test
    // cannot disagree with hijriFor about when a month begins.
    const QDate fitr = firstDay(kFrom, [](const QDate& d) { return isHijri(d, 10, 1); });
    const QDate adha = firstDay(kFrom, [](const QDate& d) { return isHijri(d, 12, 10); });
    const QDate newYear = firstDay(kFrom, [](const QDate& d) { return isHijri(d, 1, 1); });
    QVERIFY(fitr.isValid() && adha.isValid() && newYear.isValid());
    QCOMPARE(occasionOn(fitr), Occasion::eidFitr);
    QCOMPARE(occasionOn(adha), Occasion::eidAdha);
    // The day before the 10th of month 12 is the 9th, which has its own occasion.
    QCOMPARE(occasionOn(adha.addDays(-1)), Occasion::arafah);
    QCOMPARE(occasionOn(newYear), Occasion::newYear);

    // An Eid that falls on a Friday is the Eid.
    const QDate fridayEid = firstDay(
        kFrom, [](const QDate& d) { return d.dayOfWeek() == Qt::Friday && (isHijri(d, 10, 1) || isHijri(d, 12, 10)); });
    // Needed because the next check only says "not Friday", which a null date could also satisfy.
    QVERIFY(fridayEid.isValid());
    QVERIFY(occasionOn(fridayEid) != Occasion::friday);

    // A Tuesday, so the Friday rule cannot apply and only the Hijri date is left to decide. Month
    // 3, day 12 must give no occasion.
    const QDate plainDay = firstDay(kFrom, [](const QDate& d) {
        const auto h = hijriFor(d);
        return d.dayOfWeek() == Qt::Tuesday && h && h->month == 3 && h->day == 12;
    });
    QCOMPARE(occasionOn(plainDay), std::nullopt);
    QCOMPARE(ramadanDay(plainDay), std::nullopt);
}

// A Friday that is 1 Ramadan gives one reminder, in its Ramadan form.
void TestOccasion::fridayThatIsFirstOfRamadan()
{
    // The search starts in 2000 instead of at kFrom because the two conditions seldom meet. It
    // covers 2000 up to the end of 2039.
    const QDate day =
        firstDay(QDate(2000, 1, 1), [](const QDate& d) { return d.dayOfWeek() == Qt::Friday && isHijri(d, 9, 1); });
    QVERIFY(day.isValid());
    QCOMPARE(occasionOn(day), Occasion::friday);
    QCOMPARE(ramadanDay(day), 1);

    // The plan starts on the given day itself, so its first entry is this Friday. The emptiness
    // check comes first because first() needs a non-empty list.
    const auto plan = planOccasionReminders(day);
    QVERIFY(!plan.isEmpty());
    QCOMPARE(plan.first().at, QDateTime(day, QTime(9, 0)));
    // Here the plan departs from occasionOn(), which answers friday for the same day: on 1 Ramadan
    // the reminder takes the Ramadan form.
    QCOMPARE(plan.first().occasion, Occasion::ramadan);
    QCOMPARE(plan.first().id, occasionReminderId(day));
    const auto& en = lookupAppLocalizations(QStringLiteral("en"));
    const OccasionCopy copy = occasionCopy(en, plan.first().occasion, day, "en", true);
    QCOMPARE(copy.title, QStringLiteral("Ramadan Mubarak"));
    QCOMPARE(copy.body, QStringLiteral("Today's juz: 1"));
}

// In Ramadan only its first day and its Fridays are reminded; the banner's
// occasion is Ramadan on every other day.
void TestOccasion::fridaysInRamadanAndOtherDays()
{
    // A first day that is not a Friday keeps the two kinds of reminder apart, so the count at the
    // end does not take one day twice.
    const QDate first = firstDay(kFrom, [](const QDate& d) { return isHijri(d, 9, 1) && d.dayOfWeek() != Qt::Friday; });
    const auto plan = planOccasionReminders(first);
    QCOMPARE(plan.first().occasion, Occasion::ramadan);
    QCOMPARE(plan.first().at.date(), first);
    // Entry 0 is 1 Ramadan, checked above. The later entries must be Fridays, never a second
    // Ramadan reminder.
    for (int i = 1; i < plan.size(); ++i) {
        const QDate d = plan[i].at.date();
        if (ramadanDay(d))
            QCOMPARE(plan[i].occasion, Occasion::friday);
        QVERIFY(plan[i].occasion != Occasion::ramadan);
    }
    int fridays = 0;
    // Offsets 1 to 20 with the first day make the 21-day window. It ends on 21 Ramadan, so the
    // month cannot run out inside the loop.
    for (int i = 1; i < 21; ++i) {
        const QDate d = first.addDays(i);
        if (d.dayOfWeek() == Qt::Friday)
            ++fridays;
        else
            QCOMPARE(occasionOn(d), Occasion::ramadan);
    }
    // With the first Friday at offset k from 1 to 6, the others are at k+7 and k+14, at most 20.
    // That is three Fridays and a plan of four.
    QCOMPARE(plan.size(), 1 + fridays);
}

void TestOccasion::copies_data()
{
    QTest::addColumn<QString>("language");
    // The occasion travels through the table as an int, and copies() casts it back to Occasion.
    QTest::addColumn<int>("occasion");
    QTest::addColumn<bool>("reminder");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");

    using O = Occasion;
    QTest::newRow("en eidFitr") << "en" << int(O::eidFitr) << false << "Eid Mubarak"
                                << "Today is Eid al-Fitr";
    QTest::newRow("ar eidAdha") << "ar" << int(O::eidAdha) << false << QStringLiteral("عيد مبارك")
                                << QStringLiteral("اليوم عيد الأضحى");
    QTest::newRow("ur arafah") << "ur" << int(O::arafah) << false << QStringLiteral("یومِ عرفہ")
                               << QStringLiteral("آج کا دن دعا میں گزاریں");
    QTest::newRow("en friday") << "en" << int(O::friday) << true << QStringLiteral("Jumu\u02BFah Mubarak")
                               << "Read Surah Al-Kahf today";
    QTest::newRow("ar friday") << "ar" << int(O::friday) << false << QStringLiteral("جمعة مباركة")
                               << QStringLiteral("اقرأ سورة الكهف اليوم");
    // The flag changes the title only for some occasions: the Ramadan banner counts the day, while
    // the reminder row below carries the greeting.
    QTest::newRow("en ramadan banner") << "en" << int(O::ramadan) << false << "Ramadan, day 1"
                                       << "Today's juz: 1";
    // Arabic and Urdu use different code points for the digit one, although the two look alike.
    QTest::newRow("ar ramadan banner") << "ar" << int(O::ramadan) << false << QStringLiteral("رمضان، اليوم ١")
                                       << QStringLiteral("جزء اليوم: ١");
    QTest::newRow("ur ramadan reminder") << "ur" << int(O::ramadan) << true << QStringLiteral("رمضان مبارک")
                                         << QStringLiteral("آج کا پارہ: ۱");
}

// Outside Ramadan n is 1; numbers follow the language's digits.
void TestOccasion::copies()
{
    QFETCH(QString, language);
    QFETCH(int, occasion);
    QFETCH(bool, reminder);
    // A Tuesday outside Ramadan, so rows that need a number fall back to 1. The check below guards
    // that assumption.
    const QDate plain(2025, 11, 4);
    QVERIFY(!ramadanDay(plain));
    const OccasionCopy copy =
        occasionCopy(lookupAppLocalizations(language), Occasion(occasion), plain, language, reminder);
    // QTEST compares with the named column of the current row, so title and body need no QFETCH.
    QTEST(copy.title, "title");
    QTEST(copy.body, "body");
}

void TestOccasion::routes()
{
    // Friday and the Eids have fixed routes; the date matters only for Ramadan, where it picks the
    // juz.
    QCOMPARE(occasionRoute(Occasion::friday, QDate(2025, 11, 7)), QStringLiteral("/quran/18"));
    QCOMPARE(occasionRoute(Occasion::eidFitr, QDate(2025, 11, 7)), QStringLiteral("/duas"));
    QCOMPARE(occasionRoute(Occasion::newYear, QDate(2025, 11, 7)), QStringLiteral("/duas"));
    // Outside Ramadan the juz is 1.
    QCOMPARE(occasionRoute(Occasion::ramadan, QDate(2025, 11, 4)), QStringLiteral("/quran/juz/1"));
    const QDate day12 = firstDay(kFrom, [](const QDate& d) { return isHijri(d, 9, 12); });
    QCOMPARE(occasionRoute(Occasion::ramadan, day12), QStringLiteral("/quran/juz/12"));
    // A 30th of Ramadan stays at juz 30, the last one.
    const QDate day30 = firstDay(kFrom, [](const QDate& d) { return isHijri(d, 9, 30); });
    // Not every Ramadan has 30 days, so the search may pass over whole years before it finds one.
    QVERIFY(day30.isValid());
    QCOMPARE(occasionRoute(Occasion::ramadan, day30), QStringLiteral("/quran/juz/30"));
}

void TestOccasion::idBoundaries()
{
    // The id is 2,100,000,000 plus the days since 1970-01-01, modulo 40,000. Day 0 gives the base
    // itself.
    QCOMPARE(occasionReminderId(QDate(1970, 1, 1)), 2'100'000'000);
    // Day -1 has to wrap up to 39,999. A plain C++ remainder would give -1 and an id below the
    // range.
    QCOMPARE(occasionReminderId(QDate(1969, 12, 31)), 2'100'039'999);
    QCOMPARE(occasionReminderId(QDate(1970, 1, 1).addDays(40000)), 2'100'000'000);
    // The range is half-open, from 2,100,000,000 up to but not including 2,100,040,000, and fits a
    // signed 32-bit int.
    QVERIFY(isOccasionReminderId(2'100'000'000));
    QVERIFY(isOccasionReminderId(2'100'039'999));
    QVERIFY(!isOccasionReminderId(2'100'040'000));
    QVERIFY(!isOccasionReminderId(2'099'999'999));
    QVERIFY(!isOccasionReminderId(203003010));
}

void TestOccasion::idsOfTheWindowDiffer()
{
    // A set drops duplicates, so a size of 21 proves that no two days of one window share an id.
    QSet<int> ids;
    for (int i = 0; i < 21; ++i)
        ids.insert(occasionReminderId(QDate(2025, 12, 20).addDays(i)));
    QCOMPARE(ids.size(), 21);
}

void TestOccasion::reminderWindowRollsOverYearEnd()
{
    // Twelve days from 20 to 31 December and nine in January make 21, so the last day is 9
    // January, itself a Friday.
    const auto plan = planOccasionReminders(QDate(2025, 12, 20));
    QList<QDate> fridays;
    for (const auto& r : plan) {
        QVERIFY(r.at.date() >= QDate(2025, 12, 20) && r.at.date() <= QDate(2026, 1, 9));
        QCOMPARE(r.at.time(), QTime(9, 0));
        if (r.occasion == Occasion::friday)
            fridays << r.at.date();
    }
    // The parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    QCOMPARE(fridays, (QList<QDate>{QDate(2025, 12, 26), QDate(2026, 1, 2), QDate(2026, 1, 9)}));
}

void TestOccasion::dayKey()
{
    QCOMPARE(occasionDayKey(QDate(2030, 3, 1)), QStringLiteral("2030-03-01"));
    // Month and day are padded to two digits, but the year is not: 987 stays three digits long.
    QCOMPARE(occasionDayKey(QDate(987, 11, 25)), QStringLiteral("987-11-25"));
}

// Nothing here needs a window, so a core application without the GUI is enough.
QTEST_GUILESS_MAIN(TestOccasion)
#include "test_occasion.moc"
