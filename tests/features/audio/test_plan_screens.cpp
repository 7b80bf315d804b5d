/*
 * Drives the recitation plan screens end to end: the plans page with its cards and player bar, the
 * plan editor and the surah picker, against a local recitation service and a scripted player. A
 * test stages a screen, stores plans through the scope's controller, opens a route, then clicks
 * widgets found by object name and compares both the shown text and the provider state. Page,
 * controllers and assertions share the one scope that the screen owns, so a plan saved by a test
 * shows up on the page, and a click on the page shows up in the providers. Staging has to come
 * before anything that touches the scope; opening a route stages on its own when no test has done
 * so.
 */
#include "core/platform/assets.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/shell/not_found_page.h"
#include "core/ui/elided_line.h"
#include "core/ui/filled_icon_button.h"
#include "core/ui/progress_ring.h"
#include "core/ui/snack_bar.h"
#include "core/ui/themed_dialog.h"
#include "features/audio/application/plan_downloads.h"
#include "features/audio/application/plan_player.h"
#include "features/audio/application/plans_controller.h"
#include "features/audio/application/recitation_controller.h"
#include "features/audio/data/audio_cache.h"
#include "features/audio/data/recitation_remote.h"
#include "features/audio/presentation/plan_bar.h"
#include "features/audio/presentation/plan_card.h"
#include "features/audio/presentation/plan_editor_page.h"
#include "features/audio/presentation/plans_page.h"
#include "features/audio/presentation/surah_step_picker.h"
#include "features/quran/application/quran_providers.h"
#include "support/env.h"
#include "support/event_loop.h"
#include "support/gestures.h"
#include "support/heard_events.h"
#include "support/recitation_fixture.h"
#include "support/routed_screen.h"
#include "support/run_task.h"
#include "support/shots.h"
#include "support/small_disk.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace velu;
using namespace velu::test;
using namespace std::chrono_literals;

namespace {

// The id becomes part of the widget names the tests look up, such as "plan-card-p1", so two plans
// in one test need different ids. Reciter 7 is the default; tests that pass 9 do so to tell the
// plan's own reciter from it.
RecitationPlan plan(const QString& id, const QString& name, QList<PlanStep> steps, int reciter = 7)
{
    return RecitationPlan{id, name, reciter, std::move(steps)};
}

// An empty end means the chapter is played to its last ayah. One repeat gives one track in the
// queue.
const PlanStep kMulk{67, 1, std::nullopt, 1};
// The same ayah as start and end, three times: three tracks. Together with the step above the
// queue has 1 + 3 = 4 tracks, which the progress values below are worked out from.
const PlanStep kKursi3{2, 255, 255, 3};

}  // namespace

// Service, player and screen are built anew for each test and each data row, so requests, player
// calls and stored plans start from nothing. The helpers that reach into the scope dereference the
// screen without a check and may be used only once it is staged.
class PlanScreensTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RecitationService> m_service;
    // Shared because the scope's overrides take it as well, while the tests keep their handle to
    // report completions and to read the calls the app made.
    std::shared_ptr<ScriptedPlayer> m_player;
    // Null from init() until stage() runs; open() relies on that to know whether it still has to
    // stage.
    std::unique_ptr<RoutedScreen> m_screen;

    // Separate from open() so that a test can save plans, set preferences or fill the disk before
    // the first page is built.
    void stage()
    {
        m_screen = std::make_unique<RoutedScreen>();
        // The overrides need the support folder, which the screen provides, so the screen has to
        // exist before they can be made and mounted.
        m_screen->mount(m_service->overrides(m_screen->supportFolder(), m_player));
    }
    void open(const QString& location, const QString& language = "en", QSize size = {480, 860})
    {
        // Stages only when the test has not. A second staging here would replace the scope and
        // lose the plans saved in the first.
        if (!m_screen)
            stage();
        m_screen->show(location, language, size);
    }
    Scope& scope() { return *m_screen->scope; }
    PlansController& plans() { return scope().notifier(plansProvider); }
    PlanPlayer& player() { return scope().notifier(planPlayerProvider); }
    // Blocks until the save task has finished, within 10 s, so the next line of a test can count
    // on the plan being stored.
    void save(const RecitationPlan& p) { runTask(plans().save(p), 10s); }
    QString text(const QString& key) { return m_screen->text(key); }
    // The one "New plan" button that shows (the empty state's or the floating one).
    QAbstractButton* visibleNewButton()
    {
        // Both buttons carry the same object name and exist at the same time, so a plain lookup by
        // name could return the hidden one. With the player bar in place neither shows and the
        // result is null.
        for (auto* b : m_screen->view->findChildren<QAbstractButton*>("plans-new")) {
            if (b->isVisible())
                return b;
        }
        return nullptr;
    }
    // Searched from the window, not the view, as the picker need not lie inside the view. Null
    // when no picker is open, so the tests wait on this both for its opening and for its closing.
    SurahStepPicker* picker() { return m_screen->view->window()->findChild<SurahStepPicker*>(); }
    // Null when the current page is of another type, so a check of the result also proves that the
    // route led to the editor.
    PlanEditorPage* editor() { return qobject_cast<PlanEditorPage*>(m_screen->page()); }

private Q_SLOTS:
    void initTestCase() { setUpScreens(); }
    void init()
    {
        m_service = std::make_unique<RecitationService>();
        m_player = std::make_shared<ScriptedPlayer>();
    }
    void cleanup()
    {
        // The prepared answer is static and outlives the screen. Without the reset, an answer no
        // dialog used up would be given to a dialog of a later test.
        ThemedDialog::setNextAnswer(std::nullopt);
        // The screen goes first: its scope was mounted with overrides made by the service, so it
        // must not outlive the service.
        m_screen.reset();
        m_service.reset();
        m_player.reset();
    }

    // No plans: the empty state alone, whose button opens the new-plan editor.
    void emptyStateOpensTheEditor()
    {
        open("/quran/plans");
        QVERIFY(VELU_FIND(QWidget, m_screen, "plans-empty")->isVisible());
        // The empty state's button and the floating one are both there; the check on visibility
        // below picks the one the user can click.
        QCOMPARE(m_screen->view->findChildren<QAbstractButton*>("plans-new").size(), 2);
        QAbstractButton* button = visibleNewButton();
        QVERIFY(button);
        QVERIFY(button->isAncestorOf(VELU_FIND(QWidget, m_screen, "plans-empty")) == false);
        // Proves that the button on show is the one inside the empty state, not the floating one
        // with the same name.
        QVERIFY(VELU_FIND(QWidget, m_screen, "plans-empty")->isAncestorOf(button));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(m_screen->location(), QStringLiteral("/quran/plans/new"));
        QVERIFY(editor());
        QCOMPARE(editor()->title(), QStringLiteral("New plan"));
    }

    // A card names its steps with their counts and its reciter; play starts the
    // plan, the bar takes the floating button's place, and stop gives it back.
    void cardPlaysAndTheBarControls()
    {
        // Staged by hand because save() needs the scope before open() would create it.
        stage();
        save(plan("p1", "Evening", {kMulk, kKursi3}));
        open("/quran/plans");
        // Retried because the names in the label may arrive after the card is shown. The label
        // also proves that ayah 255 of surah 2 alone is shown under its own name and not as a
        // range.
        QTRY_COMPARE(text("plan-steps-p1"), QStringLiteral("Al-Mulk ×1  ·  Ayat al-Kursi ×3"));
        QTRY_COMPARE(text("plan-reciter-p1"), QStringLiteral("First Voice"));
        QCOMPARE(text("plan-name-p1"), QStringLiteral("Evening"));
        QVERIFY(visibleNewButton());
        auto* bar = VELU_FIND(PlanBar, m_screen, "plan-bar");
        // isHidden() is true only for a widget that was itself hidden, while isVisible() is also
        // false when a parent is not shown. This check therefore cannot pass merely because the
        // page is not up yet.
        QVERIFY(bar->isHidden());
        auto* play = VELU_FIND(QAbstractButton, m_screen, "plan-play-p1");
        QCOMPARE(play->toolTip(), QStringLiteral("Play Evening"));
        QTest::mouseClick(play, Qt::LeftButton);
        QTRY_COMPARE(scope().read(planPlayerProvider).status, PlanStatus::playing);
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(!visibleNewButton());
        QCOMPARE(text("plan-bar-title"), QStringLiteral("Al-Mulk"));
        // "Loading…" until the first ayah's audio is there.
        QTRY_COMPARE(text("plan-bar-status"), QStringLiteral("1 of 1  ·  Ayah 1"));
        QCOMPARE(VELU_FIND(QAbstractButton, m_screen, "plan-toggle")->toolTip(), QStringLiteral("Pause"));
        // The bar counts the current track as reached: index 0 of 4 tracks gives (0 + 1) / 4 =
        // 0.25.
        QCOMPARE(bar->progress(), 0.25);

        // Moves on by a step. The first step has one pass, so the next one begins at index 1: (1 +
        // 1) / 4 = 0.5, while the status counts passes within the step and shows "1 of 3".
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_screen, "plan-next"), Qt::LeftButton);
        QTRY_COMPARE(text("plan-bar-title"), QStringLiteral("Ayat al-Kursi"));
        QTRY_COMPARE(text("plan-bar-status"), QStringLiteral("1 of 3  ·  Ayah 255"));
        QCOMPARE(bar->progress(), 0.5);
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_screen, "plan-toggle"), Qt::LeftButton);
        QTRY_COMPARE(scope().read(planPlayerProvider).status, PlanStatus::paused);
        QTRY_COMPARE(VELU_FIND(QAbstractButton, m_screen, "plan-toggle")->toolTip(), QStringLiteral("Play"));
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_screen, "plan-stop"), Qt::LeftButton);
        QTRY_VERIFY(bar->isHidden());
        QTRY_VERIFY(visibleNewButton());
        // The last call matters, not just the hidden bar: a bar that vanished while the player
        // went on would pass the checks above.
        QCOMPARE(m_player->calls.last(), QStringLiteral("stop"));
    }

    // On the third track of a queue of six the bar stands at one half.
    void barCountsTracks()
    {
        stage();
        // Two steps of three passes each, so the queue holds six tracks and the status line and
        // the bar count differently.
        save(plan("p1", "Six", {PlanStep{112, 1, std::nullopt, 3}, PlanStep{113, 1, std::nullopt, 3}}));
        open("/quran/plans");
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_screen, "plan-play-p1"), Qt::LeftButton);
        QTRY_COMPARE(scope().read(planPlayerProvider).status, PlanStatus::playing);
        m_player->complete();
        QTRY_COMPARE(scope().read(planPlayerProvider).index, 1);
        // The new track must be playing before the next completion is reported, since a completion
        // that arrives while nothing plays does not move the plan on.
        QTRY_COMPARE(scope().read(planPlayerProvider).status, PlanStatus::playing);
        m_player->complete();
        QTRY_COMPARE(scope().read(planPlayerProvider).index, 2);
        // Index 2 of 6 gives (2 + 1) / 6 = 0.5. The status reads "3 of 3" because it counts the
        // passes of the first step, not the whole queue.
        QTRY_COMPARE(VELU_FIND(PlanBar, m_screen, "plan-bar")->progress(), 0.5);
        QTRY_COMPARE(text("plan-bar-status"), QStringLiteral("3 of 3  ·  Ayah 1"));
    }

    // A failing track shows the error in the bar; the toggle retries it.
    void barShowsTheLoadFailure()
    {
        stage();
        save(plan("p1", "Morning", {kMulk}));
        open("/quran/plans");
        // Taken down after the page is open and before the click, so that it is the chapter's
        // fetch that fails.
        m_service->setDown(true);
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_screen, "plan-play-p1"), Qt::LeftButton);
        // Allows 20 s instead of the 5 s a QTRY macro waits by default, as a failing fetch can
        // take longer to give up than a good one takes to answer.
        QTRY_COMPARE_WITH_TIMEOUT(scope().read(planPlayerProvider).status, PlanStatus::error, 20000);
        QTRY_COMPARE(text("plan-bar-status"),
                     QStringLiteral("1 of 1  ·  Ayah 1  ·  Couldn't load the recitation. Check your connection."));
        // The colour role is checked apart from the text, because the message could be right and
        // still be drawn like an ordinary status. After the retry the role has to be the muted one
        // again.
        QCOMPARE(VELU_FIND(ElidedLine, m_screen, "plan-bar-status")->role(), PaletteRole::error);
        m_service->setDown(false);
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_screen, "plan-toggle"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(scope().read(planPlayerProvider).status, PlanStatus::playing, 20000);
        QCOMPARE(VELU_FIND(ElidedLine, m_screen, "plan-bar-status")->role(), PaletteRole::inkMuted);
    }

    // Delete asks first: a cancel keeps the plan, a yes removes card and plan.
    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("swiped");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        // Two ways to ask times three answers gives six rows. Answer 1 confirms, 0 is the cancel
        // button and -1 a dialog closed without a choice; the last two must both keep the plan.
        for (bool swiped : {true, false}) {
            const char* how = swiped ? "swipe" : "action";
            QTest::addRow("%s cancel", how) << swiped << 0 << false;
            QTest::addRow("%s dismissed", how) << swiped << -1 << false;
            QTest::addRow("%s delete", how) << swiped << 1 << true;
        }
    }
    void deleteAsksFirst()
    {
        QFETCH(bool, swiped);
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        stage();
        save(plan("p1", "One", {kMulk}));
        save(plan("p2", "Two", {kKursi3}));
        open("/quran/plans");
        auto* page = qobject_cast<PlansPage*>(m_screen->page());
        QVERIFY(page);
        auto* card = VELU_FIND(PlanCard, m_screen, "plan-card-p1");
        // The swipe needs a counterpart for those who cannot make the gesture, so the card has to
        // offer the same deletion as a named action.
        QVERIFY(card->namedActions().contains("Delete"));
        // Has to be set before the gesture, because the dialog takes the answer when it is asked
        // and the test has no later chance to click in it.
        ThemedDialog::setNextAnswer(answer);
        if (swiped)
            test::swipeTowardsStart(card, 300);
        else
            QVERIFY(card->triggerNamedAction("Delete"));
        if (deleted) {
            QTRY_VERIFY(!m_screen->has("plan-card-p1"));
            QCOMPARE(page->cards().size(), 1);
            // The id is searched with its quotes, so that "p1" does not match a longer id such as
            // "p10". Retried since the stored text may change after the card has gone.
            QTRY_VERIFY(!m_screen->prefs->getString("recitation_plans")->contains("\"p1\""));
        } else {
            // Lets pending events run first. Without this the checks below could pass before a
            // wrong deletion had taken effect.
            QVERIFY(drainEventLoop());
            QVERIFY(m_screen->has("plan-card-p1"));
            QTRY_VERIFY(VELU_FIND(QWidget, m_screen, "plan-card-p1")->isVisible());
            QCOMPARE(plans().state().size(), 2);
            // The swipe or action must not count as a tap on the card and open the editor.
            QCOMPARE(m_screen->location(), QStringLiteral("/quran/plans"));
        }
    }

    // The download saves every chapter with its progress, then the plan shows
    // as saved; a failed one shows the snack bar, said as an alert, and the
    // button comes back.
    void downloadForOffline()
    {
        stage();
        // Surah 67 appears in two steps on purpose: three steps but two chapters, so the download
        // has to ask for the audio twice, not three times.
        save(plan("p1", "Evening", {kMulk, kKursi3, PlanStep{67, 1, 5, 1}}));
        open("/quran/plans");
        auto* download = VELU_FIND(QAbstractButton, m_screen, "plan-download-p1");
        QTRY_VERIFY(download->isVisible());
        QCOMPARE(download->toolTip(), QStringLiteral("Save for offline listening"));
        QList<double> seen;
        // Subscribed before the click so that the first value, 0.0, is not missed. The entry may
        // be absent from the map when no download runs, hence the test for the key.
        auto sub = scope().listen(planDownloadsProvider, [&](const auto&, const QMap<QString, double>& next) {
            if (next.contains("p1"))
                seen << next.value("p1");
        });
        QTest::mouseClick(download, Qt::LeftButton);
        QTRY_VERIFY(VELU_FIND(QWidget, m_screen, "plan-offline-p1")->isVisible());
        QCOMPARE(VELU_FIND(QAbstractButton, m_screen, "plan-offline-p1")->toolTip(),
                 QStringLiteral("Saved for offline listening for 7 days"));
        QVERIFY(!VELU_FIND(QAbstractButton, m_screen, "plan-offline-p1")->isEnabled());
        // At least one value between the start at 0.0 and the end at 1.0 shows that progress is
        // reported along the way.
        QVERIFY(seen.size() >= 3);
        QCOMPARE(seen.first(), 0.0);
        QCOMPARE(seen.last(), 1.0);
        QCOMPARE(m_service->requests("audio"), 2);
        // Ends the listening before the second download, which is judged by its snack bar and not
        // by the recorded values.
        sub.cancel();

        // Surah 18 is not among the chapters saved above, so this download has to go to the
        // service and fails once that is down.
        save(plan("p2", "Broken", {PlanStep{18, 1, std::nullopt, 1}}));
        QTRY_VERIFY(m_screen->has("plan-download-p2"));
        m_service->setDown(true);
        // Created before the click, so that the alert is recorded from the moment the snack bar
        // can appear.
        HeardEvents heard;
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_screen, "plan-download-p2"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(SnackBar::current(m_screen->view.get()), 20000);
        QCOMPARE(SnackBar::current(m_screen->view.get())->text(),
                 QStringLiteral("Couldn't save the recitations. Check your connection."));
        // Said at once, wherever the focus is.
        QCOMPARE(heard.alerts(QStringLiteral("snackBar")),
                 QStringList{QStringLiteral("Couldn't save the recitations. Check your connection.")});
        QTRY_VERIFY(VELU_FIND(QWidget, m_screen, "plan-download-p2")->isVisible());
    }

    // On a full disk the download says so, in each language, not that the
    // connection failed; once space is freed, the button saves the plan.
    void fullDiskSaysNoSpace_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("en") << "en"
                            << "Not enough free space on this device. Free some space and try again.";
        QTest::newRow("ar") << "ar"
                            << "لا توجد مساحة خالية كافية على هذا الجهاز. أفرغ بعض المساحة وحاول مرة أخرى.";
        QTest::newRow("ur") << "ur"
                            << "اس آلے پر کافی خالی جگہ نہیں ہے۔ کچھ جگہ خالی کر کے دوبارہ کوشش کریں۔";
    }
    void fullDiskSaysNoSpace()
    {
        QFETCH(QString, language);
        // This local hides the text() helper for the rest of the test, so the snack bar is read
        // directly here.
        QFETCH(QString, text);
        stage();
        // Placed over the audio folder inside the support folder, so it needs the staged screen
        // for its path and has to be there before anything is downloaded. Only the audio runs out
        // of space; the rest of the support folder stays writable.
        SmallDisk disk(256, m_screen->supportFolder() + QStringLiteral("/audio"));
        // Mounting depends on the machine and its rights. Where it is not possible the test is
        // skipped, since a normal disk would let the download succeed.
        if (!disk.isMounted())
            QSKIP("no small file system can be mounted here");
        QVERIFY(disk.fill());
        save(plan("p1", "Evening", {kMulk}));
        open("/quran/plans", language);
        auto* download = VELU_FIND(QAbstractButton, m_screen, "plan-download-p1");
        QTRY_VERIFY(download->isVisible());
        HeardEvents heard;
        QTest::mouseClick(download, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(SnackBar::current(m_screen->view.get()), 20000);
        QCOMPARE(SnackBar::current(m_screen->view.get())->text(), text);
        QCOMPARE(heard.alerts(QStringLiteral("snackBar")), QStringList{text});
        QTRY_VERIFY(download->isVisible());
        // A chapter cut short by the full disk must not count as saved, or the plan would claim to
        // be ready offline. The arguments are reciter 7 and surah 67.
        QVERIFY(!runTask(scope().read(audioCacheProvider)->has(7, 67), 10s));

        disk.freeSpace();
        // The same button pointer is used again: the failed download has to bring the button back,
        // ready for another try.
        QTest::mouseClick(download, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(VELU_FIND(QWidget, m_screen, "plan-offline-p1")->isVisible(), 20000);
        QVERIFY(runTask(scope().read(audioCacheProvider)->has(7, 67), 10s));
    }

    // The reciter list arriving after the card is shown: the card makes room
    // for the reciter's line, so it lies between the name and the steps and
    // over neither.
    void reciterArrivingLateHasItsOwnLine()
    {
        // Down before staging, so that the first request for the reciters fails and the card is
        // laid out without a name for reciter 7.
        m_service->setDown(true);
        stage();
        save(plan("p1", "Evening", {kMulk, kKursi3}));
        open("/quran/plans");
        QTRY_VERIFY(scope().read(recitersProvider).hasError());
        QTRY_COMPARE(text("plan-steps-p1"), QStringLiteral("Al-Mulk ×1  ·  Ayat al-Kursi ×3"));
        QVERIFY(drainEventLoop());
        auto* card = VELU_FIND(PlanCard, m_screen, "plan-card-p1");
        auto* name = VELU_FIND(QWidget, m_screen, "plan-name-p1");
        auto* reciter = VELU_FIND(QWidget, m_screen, "plan-reciter-p1");
        auto* steps = VELU_FIND(QWidget, m_screen, "plan-steps-p1");
        QVERIFY(!reciter->isVisible());
        // Taken after the error has arrived and the event loop is drained, so it is the settled
        // height without the reciter's line.
        const int before = card->height();

        m_service->setDown(false);
        // The failed result is kept by the provider until it is invalidated; bringing the service
        // back does not by itself lead to a new request.
        scope().invalidate(recitersProvider);
        QTRY_COMPARE(text("plan-reciter-p1"), QStringLiteral("First Voice"));
        QVERIFY(drainEventLoop());
        QVERIFY(reciter->isVisible());
        // Maps each widget to the card's coordinates, so they can be compared even if they have
        // different parents.
        auto inCard = [card](QWidget* w) { return QRect(w->mapTo(card, QPoint(0, 0)), w->size()); };
        // QRect::bottom() is the last row inside the rectangle. A name at y 10 with height 20 has
        // bottom 29, and a line placed straight below starts at 30 and passes.
        QVERIFY2(inCard(reciter).top() >= inCard(name).bottom(), "the reciter's line overlaps the name");
        QVERIFY2(inCard(steps).top() >= inCard(reciter).bottom(), "the steps overlap the reciter's line");
        QVERIFY(card->rect().contains(inCard(steps)));
        // The card has to grow by at least the height of the new line; with the old height the
        // line could fit only by squeezing the others.
        QVERIFY(card->height() >= before + reciter->height());
    }

    // The editor: a new plan takes the single recitation's reciter; the two save
    // errors; presets; the repeat bounds; saving goes back to the plans page.
    void editorMakesAPlan()
    {
        stage();
        // Set before the editor opens, because a new plan takes its reciter from this preference.
        // 9 differs from the helper's default of 7, so the source of the value is clear.
        runTask(m_screen->prefs->setInt("reciter_id", 9));
        open("/quran/plans/new");
        PlanEditorPage* page = editor();
        QVERIFY(page);
        QCOMPARE(page->reciter(), 9);
        QTRY_COMPARE(text("plan-reciter-name"), QStringLiteral("Second Voice"));
        QCOMPARE(text("plan-no-steps"), QStringLiteral("Nothing yet. Add a surah or ayat below, or pick a quick add."));
        // Blanks alone count as no name. Name and steps are both missing here, and the error about
        // the name comes first.
        VELU_FIND(QLineEdit, m_screen, "plan-name")->setText("   ");
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_screen, "plan-save"), Qt::LeftButton);
        QTRY_COMPARE(page->error(), QStringLiteral("Give the plan a name."));
        // The outer blanks pass the check on the name but are cut off on saving: the plan is
        // stored as "Night".
        VELU_FIND(QLineEdit, m_screen, "plan-name")->setText("  Night  ");
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_screen, "plan-save"), Qt::LeftButton);
        QTRY_COMPARE(page->error(), QStringLiteral("Add at least one surah or ayah."));

        QTRY_COMPARE(VELU_FIND(QAbstractButton, m_screen, "preset-ayat_al_kursi")->text(),
                     QStringLiteral("Ayat al-Kursi"));
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_screen, "preset-ayat_al_kursi"), Qt::LeftButton);
        // The second click is meant: the same step may occur twice in a plan, and each entry has
        // its own count and its own remove button.
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_screen, "preset-ayat_al_kursi"), Qt::LeftButton);
        QTRY_COMPARE(page->steps().size(), 2);
        QCOMPARE(text("step-0-label"), QStringLiteral("Ayat al-Kursi"));
        QCOMPARE(text("step-1-label"), QStringLiteral("Ayat al-Kursi"));
        // One repeat is the lower bound, so minus is off until plus has raised the count to 2.
        QVERIFY(!VELU_FIND(QAbstractButton, m_screen, "step-0-minus")->isEnabled());
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_screen, "step-0-plus"), Qt::LeftButton);
        QTRY_COMPARE(page->steps()[0].repeat, 2);
        QTRY_COMPARE(text("step-0-count"), QStringLiteral("×2"));
        QVERIFY(VELU_FIND(QAbstractButton, m_screen, "step-0-minus")->isEnabled());
        // Removes the untouched copy. The one left has repeat 2, which is how the saved step below
        // shows that the right entry went.
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_screen, "step-1-remove"), Qt::LeftButton);
        QTRY_COMPARE(page->steps().size(), 1);

        QTest::mouseClick(VELU_FIND(QAbstractButton, m_screen, "plan-save"), Qt::LeftButton);
        QTRY_COMPARE(m_screen->location(), QStringLiteral("/quran/plans"));
        const QList<RecitationPlan> saved = plans().state();
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved[0].name, QStringLiteral("Night"));
        QCOMPARE(saved[0].reciter, 9);
        QCOMPARE(saved[0].steps, (QList<PlanStep>{PlanStep{2, 255, 255, 2}}));
        QVERIFY(!saved[0].id.isEmpty());
        // The single recitation's reciter and its preference are left alone.
        QCOMPARE(m_screen->prefs->getInt("reciter_id"), 9);
    }

    // An existing plan opens with its name, reciter and steps; a plus stops at 99.
    void editorChangesASavedPlan()
    {
        stage();
        // 98 is one below the upper bound, so a single click shows both the last allowed increase
        // and the button turning off at 99.
        save(plan("p1", "Long", {PlanStep{112, 1, std::nullopt, 98}}, 9));
        open("/quran/plans/p1");
        PlanEditorPage* page = editor();
        QVERIFY(page);
        QCOMPARE(page->title(), QStringLiteral("Edit plan"));
        QCOMPARE(VELU_FIND(QLineEdit, m_screen, "plan-name")->text(), QStringLiteral("Long"));
        QCOMPARE(page->reciter(), 9);
        QVERIFY(VELU_FIND(QAbstractButton, m_screen, "step-0-plus")->isEnabled());
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_screen, "step-0-plus"), Qt::LeftButton);
        QTRY_COMPARE(page->steps()[0].repeat, 99);
        QTRY_VERIFY(!VELU_FIND(QAbstractButton, m_screen, "step-0-plus")->isEnabled());
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_screen, "plan-save"), Qt::LeftButton);
        QTRY_COMPARE(m_screen->location(), QStringLiteral("/quran/plans"));
        // Still one plan: saving under the same id replaces the stored plan and does not add a
        // copy.
        QCOMPARE(plans().state().size(), 1);
        QCOMPARE(plans().state()[0].steps[0].repeat, 99);
    }

    // A plan id that no saved plan has opens "Edit plan" with empty fields;
    // saving stores a new plan under that id.
    void unknownPlanIdOpensAnEmptyEditor()
    {
        open("/quran/plans/12345");
        PlanEditorPage* page = editor();
        QVERIFY(page);
        QCOMPARE(page->title(), QStringLiteral("Edit plan"));
        auto* name = VELU_FIND(QLineEdit, m_screen, "plan-name");
        QCOMPARE(name->text(), QString());
        QVERIFY(page->steps().isEmpty());
        QTest::keyClicks(name, "Evening");
        // The name is built from the first preset's key, and the saved step is compared with that
        // same preset, so the test holds whichever preset comes first.
        QTest::mouseClick(m_screen->view->window()->findChild<QAbstractButton*>("preset-" + planPresets().first().key),
                          Qt::LeftButton);
        QTRY_COMPARE(page->steps().size(), 1);
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_screen, "plan-save"), Qt::LeftButton);
        QTRY_COMPARE(m_screen->location(), QStringLiteral("/quran/plans"));
        const QList<RecitationPlan> saved = plans().state();
        QCOMPARE(saved.size(), 1);
        // The id from the route is kept, not replaced by a newly made one.
        QCOMPARE(saved[0].id, QStringLiteral("12345"));
        QCOMPARE(saved[0].name, QStringLiteral("Evening"));
        QCOMPARE(saved[0].steps, (QList<PlanStep>{planPresets().first().step}));
    }

    // The picker: find by number, the whole surah or chosen ayahs, the error,
    // back to the list with the search kept, back again closes with nothing.
    void pickerAddsSteps()
    {
        open("/quran/plans/new");
        PlanEditorPage* page = editor();
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_screen, "plan-add-range"), Qt::LeftButton);
        QTRY_VERIFY(picker());
        auto* search = m_screen->view->window()->findChild<QLineEdit*>("r-search");
        QTRY_VERIFY(m_screen->view->window()->findChild<QWidget*>("r-surah-112"));
        QTest::keyClicks(search, "112");
        // Filtering hides the rows that do not match and leaves them in place, so the check is on
        // visibility and not on existence.
        QTRY_VERIFY(!VELU_FIND(QWidget, m_screen->view->window(), "r-surah-1")->isVisible());
        auto* row = m_screen->view->window()->findChild<QAbstractButton*>("r-surah-112");
        QVERIFY(row->isVisible());
        QTest::mouseClick(row, Qt::LeftButton);
        QTRY_VERIFY(picker()->chosen());
        auto* some = m_screen->view->window()->findChild<QAbstractButton*>("r-some");
        QTest::mouseClick(some, Qt::LeftButton);
        auto* ayahs = m_screen->view->window()->findChild<QLineEdit*>("r-ayahs");
        auto* add = m_screen->view->window()->findChild<QAbstractButton*>("r-add");
        auto* error = m_screen->view->window()->findChild<QLabel*>("r-error");
        // An empty field keeps the add button off but shows no error, as nothing wrong has been
        // typed yet. The "0" below is outside 1 to 4 and brings up the message.
        QVERIFY(!add->isEnabled());
        QVERIFY(!error->isVisible());
        QTest::keyClicks(ayahs, "0");
        QVERIFY(!add->isEnabled());
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("Use ayah numbers from 1 to 4, like 15-20 or 15, 20"));
        ayahs->setText("1-4");
        QVERIFY(add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
        QTRY_VERIFY(!picker());
        // The range 1-4 covers all four ayahs of the surah, so it is stored with an empty end,
        // just as the whole surah would be, and its label carries no numbers.
        QTRY_COMPARE(page->steps(), (QList<PlanStep>{PlanStep{112, 1, std::nullopt, 1}}));
        QCOMPARE(text("step-0-label"), QStringLiteral("Al-Ikhlaas"));

        QTest::mouseClick(VELU_FIND(QAbstractButton, m_screen, "plan-add-range"), Qt::LeftButton);
        QTRY_VERIFY(picker());
        // Looked up again because the first picker is gone and its search field with it; the old
        // pointer must not be used.
        search = m_screen->view->window()->findChild<QLineEdit*>("r-search");
        QTest::keyClicks(search, "ikhlas");
        QTest::mouseClick(m_screen->view->window()->findChild<QAbstractButton*>("r-surah-112"), Qt::LeftButton);
        QTRY_VERIFY(picker()->chosen());
        // The first way back leaves the chosen surah and returns to the list of the same picker,
        // so the search pointer taken above is still valid.
        picker()->back();
        QVERIFY(!picker()->chosen());
        QCOMPARE(search->text(), QStringLiteral("ikhlas"));
        QTest::mouseClick(m_screen->view->window()->findChild<QAbstractButton*>("r-surah-112"), Qt::LeftButton);
        QTest::mouseClick(m_screen->view->window()->findChild<QAbstractButton*>("r-some"), Qt::LeftButton);
        VELU_FIND(QLineEdit, m_screen->view->window(), "r-ayahs")->setText("2-3");
        QTest::mouseClick(m_screen->view->window()->findChild<QAbstractButton*>("r-add"), Qt::LeftButton);
        QTRY_COMPARE(page->steps().size(), 2);
        // A true part of the surah keeps its bounds, so the label shows them, joined by an en dash
        // although a hyphen was typed.
        QCOMPARE(text("step-1-label"), QStringLiteral("Al-Ikhlaas 2–3"));

        QTest::mouseClick(VELU_FIND(QAbstractButton, m_screen, "plan-add-range"), Qt::LeftButton);
        QTRY_VERIFY(picker());
        // No surah is chosen here, so going back closes the picker, and the plan keeps its two
        // steps.
        picker()->back();
        QTRY_VERIFY(!picker());
        QCOMPARE(page->steps().size(), 2);
    }

    // The plans page with a plan playing, the editor and the picker in three
    // languages, light and dark, narrow and wide.
    void screenshots_data() { addShotRows(); }
    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        QFETCH(int, width);
        // Without a target folder there is nothing to write to, so ordinary runs skip every row
        // before a screen is built.
        if (test::shotDir().isEmpty())
            QSKIP("set VELU_SHOT_DIR to save the screenshots");
        // Keeps the rows from overwriting each other's pictures: "en", dark and a width of 480
        // give "en-dark-480".
        const QString tag = QString("%1-%2-%3").arg(language, dark ? "dark" : "light").arg(width);
        stage();
        m_screen->setPalette(dark ? PaletteKind::dark : PaletteKind::light);
        open("/quran/plans", language, {width, 860});
        // Taken before any plan is saved, as the empty state is gone from then on.
        m_screen->shoot("plans-empty-" + tag);
        save(plan("p1", "Evening", {kMulk, kKursi3, PlanStep{2, 285, 286, 2}}));
        save(plan("p2", "Friday",
                  {PlanStep{18, 1, std::nullopt, 1}, PlanStep{36, 1, 12, 7}, PlanStep{112, 1, std::nullopt, 3},
                   PlanStep{113, 1, std::nullopt, 3}, PlanStep{114, 1, std::nullopt, 3}}));
        QTRY_VERIFY(m_screen->has("plan-card-p2"));
        // The reciter's name arrives on its own and changes the card's height, so the list is not
        // shot until it is there and the layout has settled.
        QTRY_VERIFY(!text("plan-reciter-p1").isEmpty());
        QVERIFY(drainEventLoop());
        m_screen->shoot("plans-list-" + tag);
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_screen, "plan-play-p1"), Qt::LeftButton);
        QTRY_COMPARE(scope().read(planPlayerProvider).status, PlanStatus::playing);
        QVERIFY(drainEventLoop());
        m_screen->shoot("plans-playing-" + tag);
        // Ends playback before leaving the page, so that no track runs on under the editor's
        // pictures.
        runTask(player().stop(), 20s);
        scope().read(routerProvider)->go("/quran/plans/p1");
        QTRY_VERIFY(editor());
        QVERIFY(drainEventLoop());
        m_screen->shoot("plan-editor-" + tag);
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_screen, "plan-add-range"), Qt::LeftButton);
        QTRY_VERIFY(picker());
        QTRY_VERIFY(m_screen->view->window()->findChild<QWidget*>("r-surah-114"));
        QVERIFY(drainEventLoop());
        m_screen->shoot("step-picker-" + tag);
        QTest::mouseClick(m_screen->view->window()->findChild<QAbstractButton*>("r-surah-2"), Qt::LeftButton);
        QTest::mouseClick(m_screen->view->window()->findChild<QAbstractButton*>("r-some"), Qt::LeftButton);
        // Al-Baqarah has 286 ayahs, so 300 is out of range and the picture shows the picker with
        // input it cannot accept.
        QTest::keyClicks(m_screen->view->window()->findChild<QLineEdit*>("r-ayahs"), "300");
        QVERIFY(drainEventLoop());
        m_screen->shoot("step-picker-ayahs-" + tag);
        // Two steps back: the first returns from the chosen surah to the list, the second closes
        // the picker before the screen is torn down.
        picker()->back();
        picker()->back();
        QTRY_VERIFY(!picker());
    }
};

// These tests create widgets and so need an application object with a GUI, which the guiless
// variant does not provide. The class is declared in a source file, so its moc output is included
// right after.
QTEST_MAIN(PlanScreensTest)
#include "test_plan_screens.moc"
