// The counting screen over a real database, preference file and Quran text:
// counting item by item to completion with its feedback, the stored session
// across a restart, pausing while the window is hidden, keep-awake, the item
// content of every source, rounds, digits, the done panel's buttons and the
// not-found cases.
#include "core/app/app_lifecycle.h"
#include "core/device/screen_awake.h"
#include "core/haptics/counter_settings.h"
#include "core/haptics/haptics.h"
#include "core/platform/assets.h"
#include "core/platform/standard_folders.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/shell/not_found_page.h"
#include "core/sounds/chimes.h"
#include "core/state/state.h"
#include "core/time/clock_provider.h"
#include "core/time/device_zone.h"
#include "core/ui/line_spaced_text.h"
#include "core/ui/themed_label.h"
#include "features/quran/presentation/ruled_text.h"
#include "features/quran/presentation/surah_ornaments.h"
#include "features/zikr/application/zikr_scheduler.h"
#include "features/zikr/data/session_store.h"
#include "features/zikr/data/zikr_repository.h"
#include "features/zikr/presentation/session_page.h"
#include "features/zikr/presentation/tasbih_ring.h"
#include "features/zikr/presentation/zikr_image.h"
#include "support/env.h"
#include "support/event_loop.h"
#include "support/run_task.h"
#include "support/screen_fixture.h"
#include "support/zikr_recorders.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace velu;
using velu::test::runTask;
using Log = std::shared_ptr<QStringList>;

namespace {

// Drives a session page built on a fresh scope for each test, with recorders standing in for
// haptics, chimes, keep-awake and the scheduler. A test saves a zikr, opens it by the returned id,
// waits for the total label and then taps, reading results from named child widgets, the recorded
// logs, the preference file or the repository. Time moves when a test moves it, through a date
// shared with the clock. The page uses the scope, and the scope uses the folders, so teardown goes
// page, scope, folders. A restart is played by closing the page, dropping the scope and building
// another over the same folders.
const QTimeZone kKarachi("Asia/Karachi");

ZikrItem phrase(const QString& text, int repeat)
{
    return ZikrItem{PhraseSource{text}, repeat};
}

}  // namespace

class TestSessionPage : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScreenFolders> m_folders;
    // Haptics and chimes write to one list, so a test can compare the order between the two kinds,
    // such as "complete" coming before "chime item".
    Log m_feedback;  // haptics and chimes
    Log m_awake;
    Log m_replans;
    // Shared with the clock lambda in makeScope. Assigning through the pointer moves the time of a
    // scope already built; pointing m_now at another date would leave that scope on the old one.
    std::shared_ptr<QDateTime> m_now;
    // Must outlive m_host, because the page inside the host is constructed with a reference to
    // this scope.
    std::unique_ptr<Scope> m_scope;
    std::unique_ptr<QWidget> m_host;
    // The host owns the page as its child widget. The QPointer turns null when the host is
    // destroyed, so it cannot dangle after close().
    QPointer<SessionPage> m_page;

    // The lambdas capture copies of the shared pointers, so a second call after a simulated
    // restart goes on with the same clock and the same logs. The preferences are taken from
    // m_folders at the moment of the call, so a test that reopens the file must replace prefs
    // first. Assigning to m_scope builds the new scope before the old one is released, which is
    // why restarts reset it beforehand.
    void makeScope()
    {
        auto now = m_now;
        Log feedback = m_feedback;
        Log awake = m_awake;
        Log replans = m_replans;
        m_scope = std::make_unique<Scope>(std::vector<Override>{
            sharedPreferencesProvider.overrideWithValue(m_folders->prefs),
            clockProvider.overrideWithValue(Clock([now] { return *now; })),
            deviceZoneProvider.overrideWithValue(kKarachi),
            hapticsProvider.overrideWith([feedback](Ref&) -> std::shared_ptr<Haptics> {
                return std::make_shared<test::RecordingHaptics>(feedback);
            }),
            chimesProvider.overrideWith([feedback](Ref&) -> std::shared_ptr<Chimes> {
                return std::make_shared<test::RecordingChimes>(feedback);
            }),
            screenAwakeProvider.overrideWith([awake](Ref&) -> std::shared_ptr<ScreenAwake> {
                return std::make_shared<test::RecordingScreenAwake>(awake);
            }),
            zikrSchedulerProvider.overrideWith([replans](Ref& ref) -> std::shared_ptr<ZikrScheduler> {
                return std::make_shared<test::CountingZikrScheduler>(ref.scope(), replans);
            }),
        });
    }

    // Stores the zikr with id 0 and returns the id the repository reports, which is what open()
    // and the session key need. Without a schedule argument the zikr has none.
    qint64 save(const QList<ZikrItem>& items, std::optional<ZikrSchedule> schedule = std::nullopt)
    {
        return runTask(
            m_scope->read(zikrRepositoryProvider)->save(Zikr{0, QStringLiteral("Morning"), items, schedule}));
    }

    // Opens the screen in a window; `hidden` keeps it from showing, as on a tab not shown.
    SessionPage* open(qint64 id, const QLocale& locale = QLocale(QLocale::English), bool hidden = false)
    {
        m_host = std::make_unique<QWidget>();
        // Locale and direction go on the host before the page exists. A child widget takes both
        // from its parent, so the page has them while it builds its contents.
        m_host->setLocale(locale);
        m_host->setLayoutDirection(locale.textDirection());
        auto* column = new QVBoxLayout(m_host.get());
        column->setContentsMargins(0, 0, 0, 0);
        m_page = new SessionPage(*m_scope, id, m_host.get());
        column->addWidget(m_page);
        // Hidden explicitly before the host is shown: Qt shows children along with their parent
        // unless they were hidden by a call, so the page stays hidden until the test shows it.
        if (hidden)
            m_page->hide();
        m_host->resize(480, 860);
        m_host->show();
        return m_page;
    }

    // Destroys the host and the page with it, then runs the event loop so that work queued by the
    // teardown gets its turn while the scope still exists. Callers that restart reset the scope
    // after this.
    void close()
    {
        m_host.reset();
        test::drainEventLoop();
    }

    // True when the named widget exists and nothing between it and the host hides it. A missing
    // widget and a hidden one both give false, so a negated check accepts either.
    template <class T = QWidget>
    bool has(const QString& name)
    {
        T* found = m_host->findChild<T*>(name);
        return found && found->isVisibleTo(m_host.get());
    }

    // Looks for the label's existence and not its visibility, so it also works for a page opened
    // hidden. A timeout here returns from this helper, not from the calling test.
    void waitForSession() { QTRY_VERIFY(m_host->findChild<QWidget*>(QStringLiteral("zikr-total"))); }
    QString total() { return test::textIn(m_host.get(), QStringLiteral("zikr-total"), __FILE__, __LINE__); }
    // Clicks one at a time and waits for the total to change before the next click. It therefore
    // suits taps that are expected to count; a click that should do nothing must be sent directly,
    // or the wait would run out.
    void tap(int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            const QString before = total();
            QTest::mouseClick(VELU_FIND(QWidget, m_host, QStringLiteral("zikr-tap")), Qt::LeftButton, {},
                              QPoint(20, 20));
            QTRY_VERIFY(total() != before);
        }
    }
    TasbihRing* ring()
    {
        return test::findIn<TasbihRing>(m_host.get(), QStringLiteral("zikrRing"), __FILE__, __LINE__);
    }

private Q_SLOTS:
    void initTestCase() { test::setUpScreens(); }
    // The folders come first because makeScope reads their preferences, and the logs and the date
    // must exist before it copies their pointers into the scope.
    void init()
    {
        m_folders = std::make_unique<test::ScreenFolders>();
        // Past the first run, so the router stays where it is sent.
        runTask(m_folders->prefs->setBool(QStringLiteral("onboarded"), true));
        m_feedback = std::make_shared<QStringList>();
        m_awake = std::make_shared<QStringList>();
        m_replans = std::make_shared<QStringList>();
        // Noon leaves the tests, which move the clock by little more than a minute, far from
        // midnight, so completions stay on the same local day.
        m_now = std::make_shared<QDateTime>(QDateTime(QDate(2025, 3, 1), QTime(12, 0), kKarachi));
        makeScope();
    }
    // The page goes before the scope it refers to, and the wait comes after both, so writes
    // started by their teardown are counted too.
    void cleanup()
    {
        m_host.reset();
        m_scope.reset();
        // Writes still in flight land before their folder goes.
        QTRY_COMPARE(m_folders->prefs->pendingWrites(), 0);
        m_folders.reset();
    }

    // The rows sit on the edges of the format. 59'999 ms gives 00:59, so part seconds are cut and
    // not rounded up; at 3'600'000 ms an hour field without a leading zero appears. 12 hours plus
    // 61 seconds gives 12:01:01. Arabic and Urdu use different digit characters, hence a row for
    // each.
    void clockText_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("59 s") << qint64(59'999) << "en"
                              << "00:59";
        QTest::newRow("1 min") << qint64(60'000) << "en"
                               << "01:00";
        QTest::newRow("1 h") << qint64(3'600'000) << "en"
                             << "1:00:00";
        QTest::newRow("12 h") << qint64(12 * 3'600'000 + 61'000) << "en"
                              << "12:01:01";
        QTest::newRow("ar") << qint64(65'000) << "ar" << QString::fromUtf8("٠١:٠٥");
        QTest::newRow("ur") << qint64(3'605'000) << "ur" << QString::fromUtf8("۱:۰۰:۰۵");
    }
    void clockText()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, language);
        QFETCH(QString, text);
        QCOMPARE(sessionClock(std::chrono::milliseconds(ms), language), text);
    }

    void stepsBandFollowsTheTextScale()
    {
        // The height is 36 times the scale, held between 36 and 72: 1.5 gives 54, while 0.8 would
        // give 28.8 and stays at 36, and 3.0 would give 108 and stops at 72.
        QCOMPARE(stepsBandHeight(1.0), 36);
        QCOMPARE(stepsBandHeight(0.8), 36);
        QCOMPARE(stepsBandHeight(1.5), 54);
        QCOMPARE(stepsBandHeight(3.0), 72);
    }

    // No such zikr, and a zikr without items, show the not-found page.
    void missingZikrShowsNotFound_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("unknown id") << false;
        QTest::newRow("no items") << true;
    }
    void missingZikrShowsNotFound()
    {
        QFETCH(bool, stored);
        // An empty list still yields a real id, so that row reaches the page with a stored zikr.
        // 999 is an id this test never saved.
        const qint64 id = stored ? save({}) : 999;
        SessionPage* page = open(id);
        QTRY_VERIFY(page->isNotFound());
        QVERIFY(m_host->findChild<NotFoundPage*>());
    }

    // Items [3, 1]: the strip, the total, the ring and the feedback follow each
    // tap; the last completes the session, records it and removes the stored copy.
    void countsItemByItemToCompletion()
    {
        // Targets 3 and 1 make a total of 4, and put the change of item between the third and the
        // fourth tap.
        const qint64 id =
            save({phrase(QStringLiteral("سُبْحَانَ اللَّهِ"), 3), ZikrItem{CustomTextSource{QStringLiteral("My words")}, 1}});
        open(id);
        waitForSession();
        QCOMPARE(total(), QStringLiteral("0 / 4"));
        QCOMPARE(VELU_FIND(ThemedLabel, m_host, QStringLiteral("zikrItemLine"))->text(), QStringLiteral("Item 1 of 2"));
        QVERIFY(has(QStringLiteral("zikrTapHint")));
        QVERIFY(!has(QStringLiteral("step-done-0")));
        QCOMPARE(VELU_FIND(LineSpacedText, m_host, QStringLiteral("zikrPhrase"))->text(), QStringLiteral("سُبْحَانَ اللَّهِ"));
        QCOMPARE(VELU_FOUND(ring())->beadCount(), 3);

        tap(2);
        QCOMPARE(total(), QStringLiteral("2 / 4"));
        QCOMPARE(VELU_FOUND(ring())->litBeads(), 2);
        // The session is already in the preferences part-way through an item. The matching check
        // after the last tap expects the key to be gone.
        QVERIFY(m_folders->prefs->containsKey(SessionStore::keyOf(id)));
        tap();
        QCOMPARE(total(), QStringLiteral("3 / 4"));
        QVERIFY(has(QStringLiteral("step-done-0")));
        QCOMPARE(VELU_FIND(ThemedLabel, m_host, QStringLiteral("zikrItemLine"))->text(), QStringLiteral("Item 2 of 2"));
        // The text view of the next item is polled for, whereas the count, the finished step and
        // the item line are compared straight after the tap.
        QTRY_VERIFY(has(QStringLiteral("zikrOwnText")));
        QCOMPARE(VELU_FIND(LineSpacedText, m_host, QStringLiteral("zikrOwnText"))->text(), QStringLiteral("My words"));
        QCOMPARE(VELU_FOUND(ring())->litBeads(), 0);

        tap();
        QCOMPARE(total(), QStringLiteral("4 / 4"));
        QTRY_VERIFY(has(QStringLiteral("zikrDonePanel")));
        QVERIFY(!has(QStringLiteral("zikrTapHint")));
        QVERIFY(!has(QStringLiteral("zikrItemLine")));
        QVERIFY(has(QStringLiteral("step-done-1")));
        QVERIFY(VELU_FOUND(ring())->currentPaint().lit == VELU_FOUND(ring())->beadCount());
        // Taps one and two give "tap". The third finishes the first item, giving "complete" and
        // "chime item" in place of "tap"; the fourth finishes the session, giving "complete" and
        // "chime done". That makes six entries, the number checked again after the extra click.
        QCOMPARE(*m_feedback, (QStringList{"tap", "tap", "complete", "chime item", "complete", "chime done"}));
        QTRY_COMPARE(*m_replans, QStringList{"replan"});
        QVERIFY(!m_folders->prefs->containsKey(SessionStore::keyOf(id)));
        // Asks from one day before the test's time, so a completion recorded now is inside the
        // range. The result is keyed by zikr id and must hold one entry for this one.
        const auto completions = runTask(m_scope->read(zikrRepositoryProvider)->completionsSince(m_now->addDays(-1)));
        QCOMPARE(completions.value(id).size(), 1);

        // A tap after completion changes nothing.
        QTest::mouseClick(VELU_FIND(QWidget, m_host, QStringLiteral("zikr-tap")), Qt::LeftButton);
        // tap() would wait for a change that must not come, so the click is sent directly and the
        // event loop is run to let a late update show itself.
        QVERIFY(test::drainEventLoop());
        QCOMPARE(total(), QStringLiteral("4 / 4"));
        QCOMPARE(m_feedback->size(), 6);
    }

    // A zikr of one item of target 1 completes on the first tap.
    void singleTapCompletes()
    {
        const qint64 id = save({phrase(QStringLiteral("ذكر"), 1)});
        open(id);
        waitForSession();
        tap();
        QTRY_VERIFY(has(QStringLiteral("zikrDonePanel")));
        // The last item's tap gives the session's chime alone, with no "chime item" before it,
        // even when it is also the first tap.
        QCOMPARE(*m_feedback, (QStringList{"complete", "chime done"}));
    }

    // Counting stops mid-way; the application starts again (a new scope on the
    // same files) and the screen resumes at the same count.
    void sessionSurvivesARestart()
    {
        // Seven taps over targets 5 and 5 finish the first item and leave 2 on the second, so the
        // restored page must bring back both the item and the count within it.
        const qint64 id = save({phrase(QStringLiteral("أ"), 5), phrase(QStringLiteral("ب"), 5)});
        open(id);
        waitForSession();
        tap(7);
        // The writes are finished before the page closes, so this test does not depend on closing
        // to save the count; quickTapsReachTheDisk covers closing straight after the taps.
        QTRY_COMPARE(m_folders->prefs->pendingWrites(), 0);
        close();
        m_scope.reset();
        makeScope();
        open(id);
        waitForSession();
        QCOMPARE(total(), QStringLiteral("7 / 10"));
        QCOMPARE(VELU_FIND(ThemedLabel, m_host, QStringLiteral("zikrItemLine"))->text(), QStringLiteral("Item 2 of 2"));
        QVERIFY(has(QStringLiteral("step-done-0")));
        QCOMPARE(VELU_FOUND(ring())->litBeads(), 2);
    }

    // The steps strip holds the current step in its middle, in each language's
    // direction: at once when first shown at step 10 of 20, after a step is
    // finished, and when the strip was built while its page was hidden.
    void stepsStripFollowsTheCurrentStep_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("hidden");
        // Each language gives two rows, shown and built hidden, making six. English runs left to
        // right, Arabic and Urdu right to left, where the strip scrolls the other way.
        for (const auto& [name, language] :
             {std::pair{"en", QLocale::English}, std::pair{"ar", QLocale::Arabic}, std::pair{"ur", QLocale::Urdu}}) {
            QTest::addRow("%s", name) << QLocale(language) << false;
            QTest::addRow("%s built hidden", name) << QLocale(language) << true;
        }
    }
    void stepsStripFollowsTheCurrentStep()
    {
        QFETCH(QLocale, locale);
        QFETCH(bool, hidden);
        // Twenty items of target 1 make a tap equal a step, so nine taps lead to step 10. That is
        // well away from both ends, where the scroll range would stop a chip short of the middle.
        QList<ZikrItem> items;
        for (int i = 1; i <= 20; ++i)
            items.append(phrase(QStringLiteral("سبحان الله %1").arg(i), 1));
        const qint64 id = save(items);
        open(id, locale);
        waitForSession();
        tap(9);
        QTRY_COMPARE(m_folders->prefs->pendingWrites(), 0);
        // The page is rebuilt from the stored session so that the strip's first position is
        // tested, not one it reached by following nine taps.
        close();
        m_scope.reset();
        makeScope();
        // The page opens at step 10, shown or on a hidden tab.
        open(id, locale, hidden);
        waitForSession();
        QVERIFY(test::drainEventLoop());
        auto* scroll = VELU_FIND(QScrollArea, m_host, QStringLiteral("zikrStepsScroll"));
        // Signed distance in pixels from the middle of the chip to the middle of the visible
        // strip: in a viewport 400 wide, a chip centred at 201 gives 1. Chips are numbered from 0,
        // so step 10 is "step-9". A missing chip gives 9999, which fails the check without
        // touching a null pointer.
        const auto offCentre = [&](int step) {
            QWidget* chip = scroll->findChild<QWidget*>(QStringLiteral("step-%1").arg(step));
            return chip ? chip->mapTo(scroll->viewport(), chip->rect().center()).x() - scroll->viewport()->width() / 2
                        : 9999;
        };
        if (hidden)
            m_page->show();
        // Polled because the strip may settle after the page is shown. The two pixels allow for
        // whole-number rounding of the chip's centre and of half the viewport's width.
        QTRY_VERIFY2(std::abs(offCentre(9)) <= 2, qPrintable(QString::number(offCentre(9))));
        QVERIFY(m_page->isRightToLeft() == (locale.textDirection() == Qt::RightToLeft));
        // Finishing step 10 makes "step-10" the current chip, so the strip has to move on by one.
        tap();
        QTRY_VERIFY2(std::abs(offCentre(10)) <= 2, qPrintable(QString::number(offCentre(10))));
    }

    void quickTapsReachTheDisk_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("screen closed") << false;
        QTest::newRow("application quits") << true;
    }
    // Presses as fast as they come, none waiting for the screen or the disk,
    // then the screen closes or the application quits: reopening shows them all.
    void quickTapsReachTheDisk()
    {
        QFETCH(bool, quit);
        const qint64 id = save({phrase(QStringLiteral("أ"), 40), phrase(QStringLiteral("ب"), 40)});
        open(id);
        waitForSession();
        // Found once and used for all 45 clicks, so the tap area must stay the same widget when
        // the item changes at click 40.
        QWidget* area = VELU_FIND(QWidget, m_host, QStringLiteral("zikr-tap"));
        for (int i = 0; i < 45; ++i)
            QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(20, 20));
        if (quit) {
            // Emits the application's quit signal without ending the test's event loop. Slots
            // connected directly have run by the time the call returns.
            QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
            // A second store opened from the file's path reads the session with no turn of the
            // event loop after the signal, so the count has to be stored while the signal is
            // handled. Of 45 clicks, 40 finish the first item, which leaves index 1 and count 5.
            const auto stored = SessionStore(PreferenceStore::open(m_folders->prefs->filePath())).load(id);
            QVERIFY(stored);
            QCOMPARE(stored->itemIndex, 1);
            QCOMPARE(stored->count, 5);
        }
        close();
        m_scope.reset();
        QTRY_COMPARE(m_folders->prefs->pendingWrites(), 0);
        // The preferences are opened again from the file, so the resumed count comes from what was
        // written. This waits until the old store has nothing pending and happens before
        // makeScope, which hands the new store to the scope.
        m_folders->prefs = PreferenceStore::open(m_folders->prefs->filePath());
        makeScope();
        open(id);
        waitForSession();
        QCOMPARE(total(), QStringLiteral("45 / 80"));
    }

    // Hiding the window pauses the counting clock (the elapsed one goes on);
    // showing it again resumes counting.
    void hiddenWindowPausesCounting()
    {
        // The clock runs 5 s, then 10 s, then 60 s hidden, then 3 s. Counting leaves out the
        // hidden part: 5 + 10 = 15, then 18. Elapsed takes in everything: 78 s, shown as 01:18.
        // The first 5 s count although no tap has come yet.
        const qint64 id = save({phrase(QStringLiteral("أ"), 10)});
        open(id);
        waitForSession();
        *m_now = m_now->addSecs(5);
        tap();
        const std::shared_ptr<AppLifecycle> lifecycle = m_scope->read(appLifecycleProvider);
        *m_now = m_now->addSecs(10);
        // Tells the lifecycle directly; the test's own window stays shown.
        lifecycle->notifyHidden();
        const SessionStorePtr store = m_scope->read(sessionStoreProvider);
        // A paused session is stored without resumedAt. The first load guards the second, since
        // there may be no stored session to look into.
        QTRY_VERIFY(store->load(id) && !store->load(id)->resumedAt);
        QTRY_COMPARE(VELU_FIND(ThemedLabel, m_host, QStringLiteral("zikrCounting"))->text(),
                     QStringLiteral("Counting 00:15"));
        *m_now = m_now->addSecs(60);
        lifecycle->notifyShown();
        *m_now = m_now->addSecs(3);
        tap();
        QCOMPARE(VELU_FIND(ThemedLabel, m_host, QStringLiteral("zikrCounting"))->text(),
                 QStringLiteral("Counting 00:18"));
        QCOMPARE(VELU_FIND(ThemedLabel, m_host, QStringLiteral("zikrElapsed"))->text(),
                 QStringLiteral("Elapsed 01:18"));
    }

    // The display is kept awake while the screen is open, when the setting says so.
    void keepsTheScreenAwake_data()
    {
        QTest::addColumn<bool>("setting");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void keepsTheScreenAwake()
    {
        QFETCH(bool, setting);
        // The setting is saved before the page opens, because the page is asked for it right after
        // being built.
        runTask(m_scope->notifier(counterSettingsProvider).setKeepAwake(setting));
        const qint64 id = save({phrase(QStringLiteral("أ"), 3)});
        SessionPage* page = open(id);
        QCOMPARE(page->keepsScreenAwake(), setting);
        QTRY_COMPARE(*m_awake, setting ? QStringList{"awake on"} : QStringList{});
        // Closing the page alone must let the display sleep again: the scope is still alive when
        // "awake off" is expected.
        close();
        QTRY_COMPARE(*m_awake, setting ? (QStringList{"awake on", "awake off"}) : QStringList{});
    }

    // Each source's content: its badge and view; a library item shows only its sentence.
    void itemContent_data()
    {
        // kind is the index into the list of sources in itemContent, so the rows and that list
        // must keep the same order. An empty badge means that no badge widget may exist.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("chip");
        QTest::newRow("library") << 0 << QString() << "zikrLibraryPending"
                                 << "From the dua library";
        QTest::newRow("picture") << 1 << "Your picture"
                                 << "zikr-image"
                                 << "Your picture";
        QTest::newRow("phrase") << 2 << "Common phrase"
                                << "zikrPhrase" << QStringLiteral("الحمد لله");
        QTest::newRow("own text") << 3 << "Your own text"
                                  << "zikrOwnText"
                                  << "Thanks";
        QTest::newRow("quran") << 4 << QString() << "zikrQuranBlock"
                               << "Quran";
    }
    void itemContent()
    {
        QFETCH(int, kind);
        QFETCH(QString, badge);
        QFETCH(QString, view);
        QFETCH(QString, chip);
        const QString picture = QStringLiteral("zikr_images/1.png");
        QImage image(30, 30, QImage::Format_RGB32);
        image.fill(Qt::green);
        // The file is written before the page opens, under the documents folder, at the same
        // relative path that the image source holds.
        QDir().mkpath(standardFolders().documents + QStringLiteral("/zikr_images"));
        QVERIFY(image.save(standardFolders().documents + u'/' + picture));
        const QList<ZikrSource> sources{
            LibrarySource{QStringLiteral("u:1")}, ImageSource{picture}, PhraseSource{QStringLiteral("الحمد لله")},
            CustomTextSource{QStringLiteral("Thanks")}, QuranRangeSource{AyahRef{112, 1}, AyahRef{112, 4}}};
        const qint64 id = save({ZikrItem{sources[kind], 33}});
        open(id);
        waitForSession();
        QTRY_VERIFY(has(view));
        const QList<QWidget*> badges = m_host->findChildren<QWidget*>(QStringLiteral("zikrBadge"));
        QCOMPARE(badges.size(), badge.isEmpty() ? 0 : 1);
        if (!badge.isEmpty())
            QCOMPARE(badges.first()->accessibleName(), badge);
        QVERIFY(VELU_FIND(QWidget, m_host, QStringLiteral("step-0"))->accessibleName().startsWith(chip));
        // The step's accessible name is the source's short label followed by the target, such as
        // "Thanks ×33".
        QCOMPARE(VELU_FIND(QWidget, m_host, QStringLiteral("step-0"))->accessibleName(), chip + QStringLiteral(" ×33"));
        if (kind == 1) {
            auto* shown = VELU_FIND(ZikrImage, m_host, QStringLiteral("zikr-image"));
            // Polled because the picture need not be ready when its widget first appears.
            QTRY_COMPARE(shown->status(), PictureView::Status::ready);
            QVERIFY(shown->isZoomable());
            QVERIFY(shown->maximumHeight() <= 360);
        }
        if (kind == 2)
            QCOMPARE(VELU_FIND(LineSpacedText, m_host, view)->font().pixelSize(), 34);
        if (kind == 2)
            QCOMPARE(VELU_FIND(LineSpacedText, m_host, view)->textDirection(), Qt::RightToLeft);
        if (kind == 4) {
            // Al-Ikhlas opens with the bismillah: the header, and the first verse without it.
            QTRY_VERIFY(m_host->findChild<BismillahHeader*>());
            QCOMPARE(VELU_FIND(ThemedLabel, m_host, QStringLiteral("zikrQuranHeading"))->text(),
                     QStringLiteral("Al-Ikhlaas 1\u20134"));
            QTRY_VERIFY(m_host->findChild<AyahText*>(QStringLiteral("zikrVerse-4")));
            auto* first = VELU_FIND(AyahText, m_host, QStringLiteral("zikrVerse-1"));
            QVERIFY(!first->text().startsWith(VELU_FIND(BismillahHeader, m_host, QString())->text()));
            // The marker is the end-of-ayah sign followed by the verse number in Arabic-Indic
            // digits, although the screen is in English.
            QCOMPARE(first->marker(), QStringLiteral("\u06DD١"));
        }
    }

    // Target 100 counts in rounds of 33 beads; a target of 33 has no round line.
    void roundsOfALargeTarget()
    {
        const qint64 id = save({phrase(QStringLiteral("أ"), 100), phrase(QStringLiteral("ب"), 33)});
        open(id);
        waitForSession();
        // Gives the counter's spoken text, or an empty string when the widget is missing, so that
        // the comparison fails and no null pointer is used.
        auto counter = [this] {
            auto* counter = test::findIn<QWidget>(m_host.get(), QStringLiteral("zikrCounter"), __FILE__, __LINE__);
            return counter ? counter->accessibleName() : QString();
        };
        // 100 splits into 33 + 33 + 33 + 1, hence four rounds. A full round stays on view: count
        // 33 is still round 1 with 33 lit beads, and count 34 opens round 2 with 1.
        QCOMPARE(counter(), QStringLiteral("0 of 100 Round 1 of 4"));
        tap(33);
        QCOMPARE(counter(), QStringLiteral("33 of 100 Round 1 of 4"));
        QCOMPARE(VELU_FOUND(ring())->litBeads(), 33);
        tap();
        QCOMPARE(counter(), QStringLiteral("34 of 100 Round 2 of 4"));
        QCOMPARE(VELU_FOUND(ring())->litBeads(), 1);
        // 34 + 66 = 100 finishes the first item, so the counter shows the second at 0.
        tap(66);
        QCOMPARE(counter(), QStringLiteral("0 of 33"));
        // Three full rounds end within the target, at 33, 66 and 99.
        QCOMPARE(m_feedback->count(QStringLiteral("milestone")), 3);
    }

    // In Arabic every number is in Arabic-Indic digits and the screen runs right to left.
    void arabicDigits()
    {
        const qint64 id = save({phrase(QStringLiteral("أ"), 12)});
        open(id, QLocale(QLocale::Arabic));
        waitForSession();
        tap(3);
        QCOMPARE(total(), QString::fromUtf8("٣ / ١٢"));
        QCOMPARE(VELU_FIND(ThemedLabel, m_host, QStringLiteral("zikrItemLine"))->text(),
                 QString::fromUtf8("البند ١ من ١"));
        // No test time passes here, so the counting clock stays at zero.
        QCOMPARE(VELU_FIND(ThemedLabel, m_host, QStringLiteral("zikrCounting"))->text(),
                 QString::fromUtf8("وقت العدّ ٠٠:٠٠"));
        QCOMPARE(VELU_FIND(ThemedLabel, m_host, QStringLiteral("zikr-total"))->accessibleName(),
                 QString::fromUtf8("٣ من ١٢ في المجموع"));
        QCOMPARE(m_page->layoutDirection(), Qt::RightToLeft);
    }

    // After completion: today's line for a scheduled zikr, "Start again" starts
    // from the first item and "Zikr" goes to the list.
    void donePanelActions()
    {
        // The start day lies before the test's date, so the schedule is already running. With two
        // times a day, the first completion leaves 1 of 2 and the second, on the same day,
        // finishes the day.
        ZikrSchedule schedule;
        schedule.start = LocalDay{2025, 1, 1};
        schedule.timesPerDay = 2;
        const qint64 id = save({phrase(QStringLiteral("أ"), 2)}, schedule);
        open(id);
        waitForSession();
        tap(2);
        QTRY_VERIFY(has(QStringLiteral("zikrDonePanel")));
        QTRY_COMPARE(VELU_FIND(ThemedLabel, m_host, QStringLiteral("zikrDoneToday"))->text(),
                     QStringLiteral("1 of 2 remaining today"));
        QTest::mouseClick(VELU_FIND(QPushButton, m_host, QStringLiteral("zikrStartAgain")), Qt::LeftButton);
        QTRY_COMPARE(total(), QStringLiteral("0 / 2"));
        QTRY_VERIFY(has(QStringLiteral("zikrPhrase")));
        tap(2);
        QTRY_COMPARE(VELU_FIND(ThemedLabel, m_host, QStringLiteral("zikrDoneToday"))->text(),
                     QStringLiteral("Done for today"));
        QTest::mouseClick(VELU_FIND(QPushButton, m_host, QStringLiteral("zikrBackToList")), Qt::LeftButton);
        QTRY_COMPARE(m_scope->read(routerProvider)->location(), QStringLiteral("/zikr"));
    }

    // Space on the focused tap area counts too.
    void keyboardCounts()
    {
        const qint64 id = save({phrase(QStringLiteral("أ"), 5)});
        open(id);
        waitForSession();
        QWidget* area = VELU_FIND(QWidget, m_host, QStringLiteral("zikr-tap"));
        // The name carries the count, so each press is announced.
        QCOMPARE(area->accessibleName(), QStringLiteral("0 of 5, Tap anywhere here to count"));
        // The key event is sent to the tap area itself, so the result does not depend on which
        // window the desktop has made active.
        QTest::keyClick(area, Qt::Key_Space);
        QTRY_COMPARE(total(), QStringLiteral("1 / 5"));
        QTRY_COMPARE(area->accessibleName(), QStringLiteral("1 of 5, Tap anywhere here to count"));
    }
};

QTEST_MAIN(TestSessionPage)
#include "test_session_page.moc"
