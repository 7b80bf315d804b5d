// The zikr list over a real database: the header's summary, the cards'
// marks, lines and schedule summaries, the ways out, swiping and the named
// action to delete (with the pictures pruned), the empty and failed states,
// and the month calendar with its grid.
#include "core/l10n/date_names.h"
#include "core/platform/assets.h"
#include "core/platform/standard_folders.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/state/state.h"
#include "core/time/clock_provider.h"
#include "core/time/device_zone.h"
#include "core/ui/empty_state.h"
#include "core/ui/linear_progress.h"
#include "core/ui/soft_card.h"
#include "core/ui/star_mark.h"
#include "core/ui/themed_dialog.h"
#include "core/ui/themed_label.h"
#include "features/zikr/application/zikr_scheduler.h"
#include "features/zikr/application/zikr_today.h"
#include "features/zikr/data/zikr_repository.h"
#include "features/zikr/presentation/month_card.h"
#include "features/zikr/presentation/schedule_summary.h"
#include "features/zikr/presentation/zikr_card.h"
#include "features/zikr/presentation/zikr_list_page.h"
#include "support/env.h"
#include "support/event_loop.h"
#include "support/gestures.h"
#include "support/mounted_app.h"
#include "support/run_task.h"
#include "support/screen_fixture.h"
#include "support/zikr_recorders.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace velu;
using velu::test::runTask;
using Log = std::shared_ptr<QStringList>;

namespace {

// The device zone given to each scope that makeScope builds, and the zone m_now is written in. Day
// boundaries then don't depend on the machine's zone: noon on 12 March here is 07:00 UTC on the
// same date.
const QTimeZone kKarachi("Asia/Karachi");

// Builds one item per repeat count, all with the same phrase, so the list's length is the item
// count and its sum the total: targets({33, 33, 34}) shows as 3 items and 100 counts.
QList<ZikrItem> targets(std::initializer_list<int> repeats)
{
    QList<ZikrItem> items;
    for (int r : repeats)
        items << ZikrItem{PhraseSource{QStringLiteral("ذكر")}, r};
    return items;
}

// Leaves the repeat and interval at the defaults of ZikrSchedule, which the cards summarise as
// "Daily". The start lies before the fixed clock's 12 March 2025, so the zikr is due that day;
// tests that need one not yet due move the start to 1 April.
ZikrSchedule daily(int timesPerDay = 1)
{
    ZikrSchedule s;
    s.start = LocalDay{2025, 1, 1};
    s.timesPerDay = timesPerDay;
    return s;
}

}  // namespace

// Runs the list page alone in a plain host widget, on a scope whose clock, zone, preferences and
// scheduler are replaced. init() builds the folders, the log, the clock and the scope in that
// order; a test then saves its data, calls open() and waits for the page to catch up. The page
// holds on to the scope it was opened with, so a test with its own overrides calls makeScope()
// before open().
class TestZikrListPage : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScreenFolders> m_folders;
    // Shared with the counting scheduler, which writes to it, so a test can read the re-plans it
    // caused. A test that must not re-plan expects it empty.
    Log m_replans;
    // The clock override reads through this pointer at each call, so the page and the completions
    // a test adds go by the same instant.
    std::shared_ptr<QDateTime> m_now;
    // Declared before the host, so that even without cleanup() the host and its page would be
    // destroyed first.
    std::unique_ptr<Scope> m_scope;
    std::unique_ptr<QWidget> m_host;
    // Not an owner: the page is a child of m_host and is deleted with it, at which point this
    // pointer turns null.
    QPointer<ZikrListPage> m_page;

    // Builds the scope from the fixture's overrides followed by `extra`. A second call in a test
    // replaces the scope from init(), while the folders, the clock and the re-plan log stay the
    // same.
    void makeScope(std::vector<Override> extra = {})
    {
        // Local copies for the lambdas to capture by value: they share ownership of the clock and
        // the log and don't reach back into the fixture.
        auto now = m_now;
        Log replans = m_replans;
        std::vector<Override> overrides{
            sharedPreferencesProvider.overrideWithValue(m_folders->prefs),
            clockProvider.overrideWithValue(Clock([now] { return *now; })),
            deviceZoneProvider.overrideWithValue(kKarachi),
            zikrSchedulerProvider.overrideWith([replans](Ref& ref) -> std::shared_ptr<ZikrScheduler> {
                // Takes the real scheduler's place, so deleting a zikr leaves an entry in the log
                // that the test can compare.
                return std::make_shared<test::CountingZikrScheduler>(ref.scope(), replans);
            }),
        };
        for (Override& o : extra)
            overrides.push_back(std::move(o));
        m_scope = std::make_unique<Scope>(std::move(overrides));
    }

    // Saves through the real repository and waits for the result. The 0 is a placeholder id; the
    // one to use afterwards is the id returned. Without a schedule the zikr is one for any time,
    // left out of the header's count for today.
    qint64 save(const QString& name, const QList<ZikrItem>& items, std::optional<ZikrSchedule> schedule = std::nullopt)
    {
        return runTask(m_scope->read(zikrRepositoryProvider)->save(Zikr{0, name, items, schedule}));
    }
    // Adds one completion at the given instant. It is handed over in UTC, which keeps the instant;
    // the calendar day it belongs to is a matter of the zone.
    void complete(qint64 id, const QDateTime& at)
    {
        runTask(m_scope->read(zikrRepositoryProvider)->addCompletion(id, at.toUTC()));
    }

    // Mounts the page and returns before its data has arrived, so callers wait with the QTRY
    // macros before looking at cards. The scope must already be the one the test wants.
    ZikrListPage* open(const QLocale& locale = QLocale(QLocale::English))
    {
        m_host = std::make_unique<QWidget>();
        // Set before the page is built, so that the page takes both from its parent.
        // QWidget::setLocale leaves the layout direction alone, which is why the direction is set
        // as well.
        m_host->setLocale(locale);
        m_host->setLayoutDirection(locale.textDirection());
        auto* column = new QVBoxLayout(m_host.get());
        column->setContentsMargins(0, 0, 0, 0);
        m_page = new ZikrListPage(*m_scope, m_host.get());
        column->addWidget(m_page);
        m_host->resize(480, 860);
        m_host->show();
        return m_page;
    }

    // False both for a widget that doesn't exist and for one that is hidden, so `!shown(...)`
    // accepts either. Visibility is judged relative to the host, not to the screen.
    bool shown(const QString& name)
    {
        QWidget* found = m_host->findChild<QWidget*>(name);
        return found && found->isVisibleTo(m_host.get());
    }
    // The default arguments are evaluated where text() is called, so a failure is reported at the
    // test's own line and not inside this helper.
    QString text(const QString& name, const char* file = __builtin_FILE(), int line = __builtin_LINE())
    {
        return test::textIn(m_host.get(), name, file, line);
    }
    // Where the router was sent. The host holds the list page itself and not the router's pages,
    // so a navigation changes this value while the list stays mounted.
    QString location() { return m_scope->read(routerProvider)->location(); }

private Q_SLOTS:
    void initTestCase() { test::setUpScreens(); }
    void init()
    {
        // A fresh set for each test, so no zikr, completion or preference carries over. It comes
        // first because the preferences written next belong to it.
        m_folders = std::make_unique<test::ScreenFolders>();
        // Past the first run, so the router stays where it is sent.
        runTask(m_folders->prefs->setBool(QStringLiteral("onboarded"), true));
        // This log and the clock below must exist before makeScope(), which copies both pointers
        // into its overrides.
        m_replans = std::make_shared<QStringList>();
        m_now = std::make_shared<QDateTime>(QDateTime(QDate(2025, 3, 12), QTime(12, 0), kKarachi));
        // The prepared answer is static state of the dialog class and would otherwise pass from
        // one test to the next.
        ThemedDialog::setNextAnswer(std::nullopt);
        makeScope();
    }
    // Takes things down from the user to the used: the host with its page first, since the page
    // was built on the scope, then the scope, and the folders last.
    void cleanup()
    {
        ThemedDialog::setNextAnswer(std::nullopt);
        m_host.reset();
        m_scope.reset();
        // Writes still in flight land before their folder goes.
        QTRY_COMPARE(m_folders->prefs->pendingWrites(), 0);
        m_folders.reset();
    }

    // No zikr: the header, the empty state with its button; no floating button, no calendar.
    void emptyList()
    {
        open();
        // Waiting for the empty state first gives the absences below their meaning: the load has
        // finished, and the button and the calendar are missing because there is no zikr.
        QTRY_VERIFY(shown(QStringLiteral("zikrEmpty")));
        QCOMPARE(text(QStringLiteral("zikrListTitle")), QStringLiteral("Zikr"));
        QVERIFY(!shown(QStringLiteral("zikr-add")));
        QVERIFY(!shown(QStringLiteral("zikr-month")));
        QVERIFY(!shown(QStringLiteral("zikr-today")));
        QTest::mouseClick(VELU_FIND(QPushButton, m_host, QStringLiteral("zikrCreate")), Qt::LeftButton);
        QTRY_COMPARE(location(), QStringLiteral("/zikr/new"));
    }

    // A long list is built a few cards a turn; every card arrives, in order.
    void longListArrivesWhole()
    {
        // Collected in saving order, which is also the order the page is expected to show.
        QList<qint64> ids;
        for (int i = 0; i < 30; ++i)
            ids << save(QStringLiteral("Z%1").arg(i), targets({33}));
        open();
        // Compares the whole list of ids at each try, so a card missing, doubled or out of place
        // keeps it from passing.
        QTRY_COMPARE(m_page->shownIds(), ids);
        QTRY_VERIFY(shown(QStringLiteral("zikr-month")));
    }

    // A failed load leaves only the header.
    void failedLoadShowsOnlyTheHeader()
    {
        // Replaces the scope from init() with one whose zikr stream delivers an error and no list
        // at all.
        makeScope({zikrsProvider.overrideWith([](Ref&, StreamSink<QList<Zikr>>& sink) {
            sink.addError(std::make_exception_ptr(std::runtime_error("disk gone")));
        })});
        open();
        // There is no widget to wait for after a failure, so the event loop is run to let the
        // error reach the page before the absences are checked.
        QVERIFY(test::drainEventLoop());
        QVERIFY(shown(QStringLiteral("zikrListTitle")));
        QVERIFY(!shown(QStringLiteral("zikrEmpty")));
        QVERIFY(!shown(QStringLiteral("zikr-add")));
        QVERIFY(!shown(QStringLiteral("zikr-month")));
        QVERIFY(m_page->shownIds().isEmpty());
    }

    // Two zikrs due today: one done gives 1 of 2 in the muted colour on a half
    // bar; both done, the tertiary colour; none due, only the title.
    void headerSummary_data()
    {
        QTest::addColumn<int>("doneCount");
        QTest::addColumn<bool>("due");
        QTest::newRow("one done") << 1 << true;
        QTest::newRow("both done") << 2 << true;
        QTest::newRow("none due") << 0 << false;
    }
    // Saves two scheduled zikrs and a third without a schedule. Three cards appear, yet the
    // summary says "of 2", because the one without a schedule is never due.
    void headerSummary()
    {
        QFETCH(int, doneCount);
        QFETCH(bool, due);
        ZikrSchedule schedule = daily();
        // After the clock's 12 March, so neither scheduled zikr is due and the header has nothing
        // to sum up.
        if (!due)
            schedule.start = LocalDay{2025, 4, 1};
        const qint64 a = save(QStringLiteral("A"), targets({33}), schedule);
        const qint64 b = save(QStringLiteral("B"), targets({33}), schedule);
        save(QStringLiteral("C"), targets({33}));
        if (doneCount >= 1)
            complete(a, *m_now);
        if (doneCount >= 2)
            complete(b, *m_now);
        open();
        QTRY_COMPARE(m_page->shownIds().size(), 3);
        if (!due) {
            // Lets a late summary arrive; checking at once could pass merely because it had not
            // been computed yet.
            QVERIFY(test::drainEventLoop());
            QVERIFY(!shown(QStringLiteral("zikr-today")));
            QVERIFY(!shown(QStringLiteral("zikrTodayBar")));
            return;
        }
        QTRY_COMPARE(text(QStringLiteral("zikr-today")),
                     doneCount == 1 ? QStringLiteral("1 of 2 done today") : QStringLiteral("2 of 2 done today"));
        auto* label = VELU_FIND(ThemedLabel, m_host, QStringLiteral("zikr-today"));
        auto* bar = VELU_FIND(LinearProgress, m_host, QStringLiteral("zikrTodayBar"));
        // The label goes from muted to tertiary when all is done, the bar from primary to
        // tertiary, so the two roles differ until then.
        QCOMPARE(label->role(), doneCount == 2 ? PaletteRole::tertiary : PaletteRole::inkMuted);
        QCOMPARE(bar->barRole(), doneCount == 2 ? PaletteRole::tertiary : PaletteRole::primary);
        // Divided by 2.0 to stay in floating point: one done gives 0.5, both give 1.0. An integer
        // division would turn the half into 0.
        QCOMPARE(bar->value(), doneCount / 2.0);
    }

    // The card writes a count as the editor writes the limit: grouped in threes.
    void cardCountIsGrouped()
    {
        // A four-digit count is the smallest that needs a separator. The comma belongs to English,
        // the locale open() uses by default.
        const qint64 many = save(QStringLiteral("Many"), targets({9999}));
        open();
        QTRY_COMPARE(m_page->shownIds(), (QList<qint64>{many}));
        QCOMPARE(VELU_FIND(ThemedLabel, m_page->cardOf(many), QStringLiteral("zikrContent"))->text(),
                 QStringLiteral("1 item · 9,999 counts"));
    }

    // The leading mark and the status line of each kind of zikr.
    void cardMarksAndLines()
    {
        // Four zikrs, one for each state a card can show here: no schedule, scheduled but not
        // started, partly done today, and done for today.
        const qint64 free = save(QStringLiteral("Free"), targets({33}));
        ZikrSchedule later = daily();
        later.start = LocalDay{2025, 4, 1};
        const qint64 notDue = save(QStringLiteral("Later"), targets({33}), later);
        const qint64 thrice = save(QStringLiteral("Thrice"), targets({33, 33, 34}), daily(3));
        const qint64 done = save(QStringLiteral("Done"), targets({1}), daily(1));
        // One completion each, with different results: it leaves 2 of 3 for the zikr wanted three
        // times a day and finishes the one wanted once.
        complete(thrice, *m_now);
        complete(done, *m_now);
        open();
        QTRY_COMPARE(m_page->shownIds(), (QList<qint64>{free, notDue, thrice, done}));

        ZikrCard* freeCard = m_page->cardOf(free);
        QVERIFY(freeCard->findChild<StarMark*>());
        QCOMPARE(VELU_FIND(ThemedLabel, freeCard, QStringLiteral("zikrStatus"))->text(),
                 QStringLiteral("Whenever you like"));
        QCOMPARE(VELU_FIND(ThemedLabel, freeCard, QStringLiteral("zikrContent"))->text(),
                 QStringLiteral("1 item · 33 counts"));
        QVERIFY(!freeCard->findChild<QWidget*>(QStringLiteral("zikr-schedule-%1").arg(free)));

        ZikrCard* laterCard = m_page->cardOf(notDue);
        // Not due today, the card bears the same star as a zikr without a schedule, but its status
        // line is hidden and its schedule summary is there.
        QTRY_VERIFY(laterCard->findChild<StarMark*>());
        QVERIFY(!VELU_FIND(ThemedLabel, laterCard, QStringLiteral("zikrStatus"))->isVisibleTo(laterCard));
        QCOMPARE(text(QStringLiteral("zikr-schedule-%1").arg(notDue)), QStringLiteral("Daily"));

        ZikrCard* thriceCard = m_page->cardOf(thrice);
        QTRY_VERIFY(thriceCard->findChild<TodayRing*>());
        // The ring counts what is done, 1/3, while the status line below counts what is left, 2 of
        // 3. The content line adds up the items: 33 + 33 + 34 = 100.
        QCOMPARE(VELU_FIND(TodayRing, thriceCard, QString())->text(), QStringLiteral("1/3"));
        QCOMPARE(VELU_FIND(ThemedLabel, thriceCard, QStringLiteral("zikrStatus"))->text(),
                 QStringLiteral("2 of 3 remaining today"));
        QCOMPARE(VELU_FIND(ThemedLabel, thriceCard, QStringLiteral("zikrContent"))->text(),
                 QStringLiteral("3 items · 100 counts"));

        // The done mark carries the zikr's id in its name, so finding it also shows that it went
        // to the right card.
        QTRY_VERIFY(shown(QStringLiteral("zikr-done-%1").arg(done)));
        auto* doneLine = m_page->cardOf(done)->findChild<ThemedLabel*>(QStringLiteral("zikrStatus"));
        QCOMPARE(doneLine->text(), QStringLiteral("Done for today"));
        QCOMPARE(doneLine->role(), PaletteRole::tertiary);
        QTRY_VERIFY(shown(QStringLiteral("zikr-month")));
        QTRY_VERIFY(shown(QStringLiteral("zikr-add")));
    }

    void scheduleSummaries_data()
    {
        // Cast to ZikrRepeat in the test. The rows rely on the enum's order: 0 daily, 1 weekly, 2
        // monthly, 3 once. Reordering the enum would change what they test.
        QTest::addColumn<int>("repeat");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QList<int>>("weekdays");
        QTest::addColumn<int>("clockReminders");
        QTest::addColumn<int>("anchors");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("summary");
        using L = QList<int>;
        QTest::newRow("daily") << 0 << 1 << L{} << 0 << 0 << "en"
                               << "Daily";
        QTest::newRow("every 3 days") << 0 << 3 << L{} << 0 << 0 << "en"
                                      << "Every 3 days";
        // The weekdays are given as Friday, Monday and must come out as M, F. Reminders at a clock
        // time and those tied to a prayer are added together: 2 + 1 = 3.
        QTest::newRow("weekly M F") << 1 << 2 << L{5, 1} << 2 << 1 << "en"
                                    << "Every 2 weeks · M, F · 3 reminders";
        // 2025-03-12 is a Wednesday.
        QTest::newRow("weekly start day") << 1 << 1 << L{} << 0 << 0 << "en"
                                          << "Weekly · W";
        // One reminder takes the singular.
        QTest::newRow("monthly") << 2 << 1 << L{} << 1 << 0 << "en"
                                 << "Monthly · 1 reminder";
        QTest::newRow("every 2 months") << 2 << 2 << L{} << 0 << 0 << "en"
                                        << "Every 2 months";
        QTest::newRow("once") << 3 << 1 << L{} << 0 << 0 << "en"
                              << "On Wed, Mar 12";
        // Arabic brings its own digits and comma. The next row shows that the parts are joined by
        // a dash in place of the middle dot used in English.
        QTest::newRow("once ar") << 3 << 1 << L{} << 0 << 0 << "ar" << QString::fromUtf8("في الأربعاء، ١٢ مارس");
        // Weekday 7 is Sunday. Both reminders are tied to prayers, so the count doesn't depend on
        // there being a clock time.
        QTest::newRow("weekly ar") << 1 << 3 << L{7} << 0 << 2 << "ar"
                                   << QString::fromUtf8("كل ٣ أسابيع – ح – ٢ تذكيرات");
        // A single reminder is written with the word for one and not with a digit.
        QTest::newRow("daily ur") << 0 << 1 << L{} << 1 << 0 << "ur" << QString::fromUtf8("روزانہ – ایک یاد دہانی");
    }
    void scheduleSummaries()
    {
        QFETCH(int, repeat);
        QFETCH(int, interval);
        QFETCH(QList<int>, weekdays);
        QFETCH(int, clockReminders);
        QFETCH(int, anchors);
        QFETCH(QString, language);
        QFETCH(QString, summary);
        ZikrSchedule schedule;
        schedule.repeat = ZikrRepeat(repeat);
        schedule.interval = interval;
        // A set has no order of its own, so the order of the weekdays in the text is the work of
        // scheduleSummary().
        schedule.weekdays = QSet<int>(weekdays.begin(), weekdays.end());
        schedule.start = LocalDay{2025, 3, 12};
        // Distinct values, 300, 301 and so on, and below 0, -10 and so on, so that no two
        // reminders of a kind coincide.
        for (int i = 0; i < clockReminders; ++i)
            schedule.reminderMinutes << 300 + i;
        for (int i = 0; i < anchors; ++i)
            schedule.prayerReminders << PrayerAnchor{Prayer::fajr, -10 * i};
        // A bare widget is enough: it is never shown and serves to carry the locale from which the
        // summary takes its language.
        QWidget context;
        context.setLocale(QLocale(language));
        QCOMPARE(scheduleSummary(&context, schedule), summary);
    }

    // Tap, edit, share and the floating button go to their locations.
    void waysOut()
    {
        const qint64 id = save(QStringLiteral("Morning"), targets({33}));
        open();
        QTRY_VERIFY(m_page->cardOf(id));
        auto* edit = VELU_FIND(QAbstractButton, m_host, QStringLiteral("zikr-edit-%1").arg(id));
        auto* share = VELU_FIND(QAbstractButton, m_host, QStringLiteral("zikr-share-%1").arg(id));
        QCOMPARE(edit->toolTip(), QStringLiteral("Edit Morning"));
        QCOMPARE(edit->accessibleName(), QStringLiteral("Edit Morning"));
        QCOMPARE(share->toolTip(), QStringLiteral("Share Morning"));
        // The list stays mounted after each navigation, so the clicks can follow one another
        // without opening the page again. Each target differs from the location before it, so a
        // click that did nothing would be noticed.
        QTest::mouseClick(edit, Qt::LeftButton);
        QTRY_COMPARE(location(), QStringLiteral("/zikr/%1/edit").arg(id));
        QTest::mouseClick(share, Qt::LeftButton);
        QTRY_COMPARE(location(), QStringLiteral("/zikr/%1/share").arg(id));
        QTest::mouseClick(VELU_FIND(QWidget, m_host, QStringLiteral("zikr-card-%1").arg(id)), Qt::LeftButton, {},
                          QPoint(60, 20));
        QTRY_COMPARE(location(), QStringLiteral("/zikr/%1/session").arg(id));
        QTest::mouseClick(VELU_FIND(QPushButton, m_host, QStringLiteral("zikr-add")), Qt::LeftButton);
        QTRY_COMPARE(location(), QStringLiteral("/zikr/new"));
    }

    // A swipe answered with Cancel, or a dismissed dialog, leaves the card; a
    // short swipe asks nothing and does not open the session either.
    void swipeNotConfirmedKeepsTheCard_data()
    {
        // The index of the button chosen in the dialog: 0 is Cancel and 1, used in the deleting
        // tests, confirms. -1 stands for a dialog closed without a choice.
        QTest::addColumn<int>("answer");
        QTest::newRow("cancel") << 0;
        QTest::newRow("dismissed") << -1;
    }
    void swipeNotConfirmedKeepsTheCard()
    {
        QFETCH(int, answer);
        const qint64 id = save(QStringLiteral("Morning"), targets({33}));
        open();
        QTRY_VERIFY(m_page->cardOf(id));
        ZikrCard* card = m_page->cardOf(id);
        // Set before the swipe, since the question comes up as a result of it and needs its answer
        // ready.
        ThemedDialog::setNextAnswer(answer);
        test::swipeTowardsStart(VELU_FIND(QWidget, m_host, QStringLiteral("zikr-card-%1").arg(id)), 300);
        // The card slides back to its place once the answer is in; the zikr must also still be in
        // the database.
        QTRY_COMPARE(card->offset(), 0.0);
        QVERIFY(card->isVisible());
        QVERIFY(runTask(m_scope->read(zikrRepositoryProvider)->get(id)));
        // Still the starting location: the release at the end of a swipe must not count as a tap,
        // which would open the session.
        QCOMPARE(location(), QStringLiteral("/"));

        // 60 pixels fall short of what asks the question, where the 300 above were enough. The
        // card returns by itself.
        test::swipeTowardsStart(VELU_FIND(QWidget, m_host, QStringLiteral("zikr-card-%1").arg(id)), 60);
        QTRY_COMPARE(card->offset(), 0.0);
        // Gives a late navigation or re-plan the chance to show up before both are ruled out.
        QVERIFY(test::drainEventLoop());
        QCOMPARE(location(), QStringLiteral("/"));
        QVERIFY(m_replans->isEmpty());
    }

    // A confirmed swipe deletes the zikr with its history, prunes the pictures
    // only it used and re-plans the reminders.
    void confirmedSwipeDeletes()
    {
        const QString documents = standardFolders().documents;
        QDir().mkpath(documents + QStringLiteral("/zikr_images"));
        // Empty files will do, as the test looks at whether they exist and not at what they hold.
        // Each is closed when its QFile goes out of scope.
        for (const QString& name : {QStringLiteral("1.png"), QStringLiteral("2.png")}) {
            QFile file(documents + QStringLiteral("/zikr_images/") + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The image path is relative to the documents folder, so it names the file created above.
        // Each zikr has a picture of its own, which shows that pruning spares those still in use.
        const qint64 gone =
            save(QStringLiteral("Gone"), {ZikrItem{ImageSource{QStringLiteral("zikr_images/1.png")}, 1}});
        const qint64 kept =
            save(QStringLiteral("Kept"), {ZikrItem{ImageSource{QStringLiteral("zikr_images/2.png")}, 1}});
        // Gives the zikr a history, without which the check at the end would have nothing to
        // prove.
        complete(gone, *m_now);
        open();
        QTRY_VERIFY(m_page->cardOf(gone));
        ThemedDialog::setNextAnswer(1);
        test::swipeTowardsStart(VELU_FIND(QWidget, m_host, QStringLiteral("zikr-card-%1").arg(gone)), 300);
        QTRY_COMPARE(m_page->shownIds(), QList<qint64>{kept});
        // Waited for separately, because the card may leave the list before the file is removed.
        QTRY_VERIFY(!QFile::exists(documents + QStringLiteral("/zikr_images/1.png")));
        QVERIFY(QFile::exists(documents + QStringLiteral("/zikr_images/2.png")));
        // Exactly one entry: a deletion re-plans once, not once for each step of it.
        QTRY_COMPARE(*m_replans, QStringList{"replan"});
        QVERIFY(!runTask(m_scope->read(zikrRepositoryProvider)->get(gone)));
        // The window starts two days before the clock's now and the completion was made at now, so
        // its absence means that it was deleted, not that it fell outside the window.
        const auto completions = runTask(m_scope->read(zikrRepositoryProvider)->completionsSince(m_now->addDays(-2)));
        QVERIFY(completions.value(gone).isEmpty());
    }

    // The card's accessible actions include "Delete {name}", which asks the
    // same question and deletes when confirmed.
    void accessibleDeleteAction()
    {
        const qint64 id = save(QStringLiteral("Evening"), targets({33}));
        open();
        QTRY_VERIFY(m_page->cardOf(id));
        auto* card = VELU_FIND(SoftCard, m_host, QStringLiteral("zikr-card-%1").arg(id));
        // Asked of the inner card widget that carries the name, which is where assistive tools
        // find the actions.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(card);
        QVERIFY(accessible && accessible->actionInterface());
        QVERIFY(accessible->actionInterface()->actionNames().contains(QStringLiteral("Delete Evening")));
        // Cancel first, then confirm, on the same zikr: the action must ask each time and leave
        // things as they were after a refusal.
        ThemedDialog::setNextAnswer(0);
        accessible->actionInterface()->doAction(QStringLiteral("Delete Evening"));
        // A refusal changes nothing that could be waited for, so the loop is run before the zikr
        // is looked up.
        QVERIFY(test::drainEventLoop());
        QVERIFY(runTask(m_scope->read(zikrRepositoryProvider)->get(id)));
        ThemedDialog::setNextAnswer(1);
        accessible->actionInterface()->doAction(QStringLiteral("Delete Evening"));
        QTRY_VERIFY(m_page->shownIds().isEmpty());
        QTRY_VERIFY(shown(QStringLiteral("zikrEmpty")));
        QVERIFY(!shown(QStringLiteral("zikr-month")));
    }

    // Right to left the swipe runs the other way.
    void swipeRightToLeft()
    {
        const qint64 id = save(QStringLiteral("ذكر"), targets({33}));
        // The host's direction is the one thing that differs from the left-to-right tests; the
        // helper's start side is now the right edge.
        open(QLocale(QLocale::Arabic));
        QTRY_VERIFY(m_page->cardOf(id));
        ThemedDialog::setNextAnswer(1);
        test::swipeTowardsStart(VELU_FIND(QWidget, m_host, QStringLiteral("zikr-card-%1").arg(id)), 300);
        QTRY_VERIFY(m_page->shownIds().isEmpty());
    }

    // The blanks are the empty cells before day 1 in a week that begins on Monday: Sunday 1 June
    // 2025 has six before it, Monday 1 September none, and Thursday 1 February 2024 three.
    void monthGrids_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("blanks");
        QTest::newRow("June 2025 starts on a Sunday") << 2025 << 6 << 30 << 6;
        QTest::newRow("September 2025 starts on a Monday") << 2025 << 9 << 30 << 0;
        QTest::newRow("February 2024 leap") << 2024 << 2 << 29 << 3;
    }
    void monthGrids()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, days);
        QFETCH(int, blanks);
        MonthGridView grid;
        grid.setMonth(year, month, {}, LocalDay{year, month, 1});
        QCOMPARE(grid.dayCount(), days);
        QCOMPARE(grid.leadingBlanks(), blanks);
    }

    // The three points fit a seventh of the argument less 12, held between 20 and 28: 245 gives 35
    // - 12 = 23, whereas 300 would give about 30.9 and 200 about 16.6, so these two land on the
    // bounds.
    void dotSizes()
    {
        QCOMPARE(monthDotSize(300), 28.0);
        QCOMPARE(monthDotSize(200), 20.0);
        QCOMPARE(monthDotSize(245), 23.0);
    }

    // Day 1 sits in its weekday's column from the start edge: left in English, right in Arabic.
    void gridRunsRightToLeft()
    {
        MonthGridView grid;
        // The cells follow from the grid's width, so it is sized first: 280 over seven columns
        // makes each 40 wide.
        grid.resize(280, 300);
        // 1 September 2025 is a Monday, the first column, so day 1 touches the start edge itself.
        grid.setMonth(2025, 9, {}, LocalDay{2025, 9, 1});
        QCOMPARE(grid.cellRect(1).left(), 0.0);
        grid.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(grid.cellRect(1).right(), 280.0);
        QCOMPARE(narrowWeekdayName(1, QStringLiteral("en")), QStringLiteral("M"));
        QCOMPARE(narrowWeekdayName(7, QStringLiteral("en")), QStringLiteral("S"));
    }

    // The count line and the day keys follow the completions; the run counts
    // from yesterday while today is still open.
    void monthCardCounts_data()
    {
        // Days before the clock's 12 March. In the last row 13 days ago is 27 February, which adds
        // nothing to March's count; today and yesterday make the run of two. A single day gets no
        // mention of a run.
        QTest::addColumn<QList<int>>("daysAgo");
        QTest::addColumn<QString>("count");
        QTest::newRow("none") << QList<int>{} << "No days yet this month";
        QTest::newRow("only today") << QList<int>{0} << "1 day this month";
        QTest::newRow("two before today") << QList<int>{1, 2} << "2 days this month  ·  2 days in a row";
        QTest::newRow("last month too") << QList<int>{0, 1, 13} << "2 days this month  ·  2 days in a row";
    }
    void monthCardCounts()
    {
        QFETCH(QList<int>, daysAgo);
        QFETCH(QString, count);
        const qint64 id = save(QStringLiteral("A"), targets({1}));
        // The zikr has no schedule, so a completion marks its day whether or not anything was due.
        for (int ago : daysAgo)
            complete(id, m_now->addDays(-ago));
        open();
        QTRY_VERIFY(shown(QStringLiteral("zikr-month")));
        auto* card = VELU_FIND(MonthCard, m_host, QStringLiteral("zikr-month"));
        // The card can be on screen before the activity has loaded, and shows no days until then.
        QTRY_COMPARE(card->countText(), count);
        QCOMPARE(card->headingText(), QStringLiteral("March 2025"));
        for (int ago : daysAgo) {
            const QDate day = m_now->date().addDays(-ago);
            const QString name = QStringLiteral("day-") + day.toString(Qt::ISODate);
            // A day cell is named by its ISO date. It must exist for the March days and must not
            // for 27 February, which the grid of March leaves out.
            QCOMPARE(bool(card->findChild<QWidget*>(name)), day.month() == 3);
        }
    }

    // Scrolled to its end, the list leaves room for the floating "New zikr"
    // button: it covers neither the last card's Edit nor its Share, in a
    // narrow and a wide window, left to right and right to left.
    void lastCardClearsTheAddButton_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        for (const char* language : {"en", "ar"}) {
            QTest::addRow("%s 420", language) << QString::fromLatin1(language) << QSize(420, 860);
            QTest::addRow("%s 1600", language) << QString::fromLatin1(language) << QSize(1600, 1000);
        }
    }
    void lastCardClearsTheAddButton()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        // The whole application with a scope of its own, since the clearance depends on the real
        // window and page around the list. The fixture's scope and host play no part here.
        test::MountedApp app({.language = language});
        QList<qint64> saved;
        for (int i = 0; i < 6; ++i)
            saved << runTask(app.scope()
                                 .read(zikrRepositoryProvider)
                                 ->save(Zikr{0, QStringLiteral("Zikr %1").arg(i), targets({33}), daily()}));
        app.root->resize(size);
        QVERIFY(app.open(QStringLiteral("/zikr"), QStringLiteral("zikr-add")));
        auto* page = VELU_FIND(ZikrListPage, app, "page-zikr");
        // With the zikrs the first run brings.
        QTRY_VERIFY(
            std::all_of(saved.begin(), saved.end(), [page](qint64 id) { return page->shownIds().contains(id); }));
        // Lets the layout settle before the scroll bar's maximum is read; a value taken too early
        // would stop short of the true end.
        test::drainEventLoop(4);
        auto* list = VELU_FIND(QScrollArea, app, "zikrList");
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        test::drainEventLoop(4);
        auto* add = VELU_FIND(QWidget, app, "zikr-add");
        // Both rectangles are taken in the root widget's coordinates, as the button and the cards
        // have different parents and their own positions can't be compared.
        const QRect button(add->mapTo(app.root.get(), QPoint(0, 0)), add->size());
        // Taken from the page and not from `saved`, so it is the card really at the bottom,
        // whichever zikr that is.
        const qint64 last = page->shownIds().last();
        for (const QString& key : {QStringLiteral("zikr-edit-%1"), QStringLiteral("zikr-share-%1")}) {
            auto* control = VELU_FIND(QWidget, app, key.arg(last));
            QVERIFY(control->isVisible());
            const QRect at(control->mapTo(app.root.get(), QPoint(0, 0)), control->size());
            QVERIFY2(!at.intersects(button),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4×%5 under the button at %6,%7 %8×%9")
                                    .arg(control->objectName())
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(at.width())
                                    .arg(at.height())
                                    .arg(button.x())
                                    .arg(button.y())
                                    .arg(button.width())
                                    .arg(button.height())));
            // And shown in the list, not scrolled past its end.
            QVERIFY(list->viewport()->rect().contains(
                QRect(control->mapTo(list->viewport(), QPoint(0, 0)), control->size())));
        }
    }

    // Before the activity's first value: the clock's month, no done day.
    void monthCardBeforeTheActivity()
    {
        // The replaced provider sends neither a value nor an error, which holds the card in its
        // state before the first activity.
        makeScope({monthActivityProvider.overrideWith([](Ref&, StreamSink<MonthActivity>&) {})});
        // Built straight on the scope without the list page, so nothing else can supply it with a
        // month.
        MonthCard card(*m_scope);
        QCOMPARE(card.headingText(), QStringLiteral("March 2025"));
        QCOMPARE(card.countText(), QStringLiteral("No days yet this month"));
        QCOMPARE(card.grid()->dayCount(), 31);
    }

    // Arabic: the heading and the counts in Arabic-Indic digits.
    void monthCardInArabic()
    {
        // 11, 10 and 9 March: three days in a row that end yesterday. The run still counts
        // although today has no completion.
        const qint64 id = save(QStringLiteral("A"), targets({1}));
        complete(id, m_now->addDays(-1));
        complete(id, m_now->addDays(-2));
        complete(id, m_now->addDays(-3));
        open(QLocale(QLocale::Arabic));
        QTRY_VERIFY(shown(QStringLiteral("zikr-month")));
        auto* card = VELU_FIND(MonthCard, m_host, QStringLiteral("zikr-month"));
        QTRY_COMPARE(card->countText(), QString::fromUtf8("٣ أيام هذا الشهر  –  ٣ أيام متتالية"));
        QCOMPARE(card->headingText(), QString::fromUtf8("مارس ٢٠٢٥"));
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestZikrListPage)
#include "test_zikr_list_page.moc"
