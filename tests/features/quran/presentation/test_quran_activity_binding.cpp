/*
 * Drives a QuranActivityBinding with a scripted player and a hand-moved clock, and checks which
 * reading and listening intervals are open and how much time they credit. A test mounts the scope
 * and the binding, starts a recitation or a read tick, moves the clock, then sends the next event:
 * a player position, a window change, a pause or a stop. The running keys of the two meters show
 * what is open, and the day's totals show what was credited. Keys and totals that may arrive
 * through the event loop are awaited with QTRY_COMPARE.
 */
#include "app_layers.h"
#include "core/app/app_lifecycle.h"
#include "core/prefs/preference_store.h"
#include "features/audio/application/plan_player.h"
#include "features/audio/application/playing_record.h"
#include "features/audio/application/recitation_controller.h"
#include "features/quran/application/quran_activity.h"
#include "features/quran/presentation/quran_activity_binding.h"
#include "features/quran/presentation/quran_text_scope.h"
#include "support/recitation_fixture.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QTest>

using namespace velu;
using namespace velu::test;
using namespace std::chrono;
using namespace std::chrono_literals;

// QObject has to stay the first base, as moc requires; the fixture behind it supplies the scope
// and the player.
class QuranActivityBindingTest : public QObject, ScriptedAudioTest {
    Q_OBJECT

    std::unique_ptr<QuranActivityBinding> m_binding;
    // The time the whole scope sees. It must be set before mount(), which init() does.
    QDateTime m_now;

    void mount()
    {
        // The lambda reads m_now at every call, so advance() takes effect without building the
        // scope again.
        mountAudio({clockProvider.overrideWithValue(Clock([this] { return m_now; }))}, true);
        m_binding = std::make_unique<QuranActivityBinding>(*m_scope, new QWidget);
    }
    // Moves the clock and triggers nothing, so a test follows it with an event that makes the
    // tracker look at the time.
    void advance(int seconds) { m_now = m_now.addSecs(seconds); }
    AppLifecycle& lifecycle() { return *m_scope->read(appLifecycleProvider); }
    QuranActivityTracker& tracker() { return *m_scope->read(quranActivityTrackerProvider); }
    RecitationController& recitation() { return m_scope->notifier(recitationProvider); }
    // Falls back to a default QuranTime while there is no value yet, which lets QTRY_COMPARE poll
    // it.
    QuranTime time() { return m_scope->read(quranTimeProvider).valueOr(QuranTime{}); }

private Q_SLOTS:
    void init()
    {
        startAudio();
        m_now = QDateTime(QDate(2024, 5, 1), QTime(10, 0));
    }
    void cleanup()
    {
        // The binding was built on *m_scope, so it goes before the fixture is stopped.
        m_binding.reset();
        stopAudio();
    }

    // Hiding the window while a recitation plays closes the reading interval but
    // not the listening one; showing it again resumes reading the same surah.
    void hidingWhilePlayingKeepsListeningAndStopsReading()
    {
        mount();
        QObject reader;
        // The reader's address identifies who is reading; readStop() below passes the same one.
        tracker().readTick(&reader, 18);
        runTask(recitation().playSurah(36), 20s);
        QCOMPARE(m_scope->read(recitationProvider).status, RecitationStatus::playing);
        QTRY_COMPARE(tracker().listeningMeter().runningKey(), 36);

        advance(60);
        lifecycle().notifyHidden();
        QCOMPARE(tracker().readingMeter().runningKey(), std::nullopt);
        QCOMPARE(tracker().listeningMeter().runningKey(), 36);

        // An hour hidden: the next ayah credits the listening interval, capped at 600 s.
        advance(3600);
        // The position moves the recitation to ayah 2. By then 60 + 3600 = 3660 s have passed
        // since listening began, of which 600 s count; reading keeps the 60 s from before the
        // window was hidden.
        m_player->report(1500ms);
        QCOMPARE(m_scope->read(recitationProvider).ayah, 2);
        QTRY_COMPARE(time().listenToday, milliseconds(600s));
        QCOMPARE(time().readToday, milliseconds(60s));

        lifecycle().notifyShown();
        QCOMPARE(tracker().readingMeter().runningKey(), 18);
        advance(30);
        tracker().readStop(&reader);
        advance(10);
        // Reading gains the 30 s after the window returned, 60 + 30 = 90. Listening also runs
        // through the 10 s after readStop(), so it gains 30 + 10 = 40 on top of the 600.
        runTask(recitation().stop(), 20s);
        QCOMPARE(tracker().listeningMeter().runningKey(), std::nullopt);
        QTRY_COMPARE(time().readToday, milliseconds(90s));
        QTRY_COMPARE(time().listenToday, milliseconds(600s + 40s));
    }

    // A pause closes the listening interval; the resume opens the next one.
    void pauseAndResumeCloseAndReopenListening()
    {
        mount();
        runTask(recitation().playSurah(1), 20s);
        QTRY_COMPARE(tracker().listeningMeter().runningKey(), 1);
        advance(45);
        runTask(recitation().toggle(), 20s);
        QCOMPARE(m_scope->read(playingProvider), std::nullopt);
        QCOMPARE(tracker().listeningMeter().runningKey(), std::nullopt);
        advance(300);
        runTask(recitation().toggle(), 20s);
        QCOMPARE(tracker().listeningMeter().runningKey(), 1);
        advance(15);
        runTask(recitation().stop(), 20s);
        // 45 s before the pause and 15 s after the resume; the 300 s paused between them are not
        // counted.
        QTRY_COMPARE(time().listenToday, milliseconds(60s));
    }

    // The plan player's track is what is being recited while a plan plays;
    // the plan's stop closes the listening interval.
    void thePlanPlayingIsTheRecord()
    {
        mount();
        runTask(recitation().playSurah(1), 20s);
        QTRY_COMPARE(tracker().listeningMeter().runningKey(), 1);
        advance(10);
        const RecitationPlan plan{"p", "Evening", 7, {PlanStep{67, 1, std::nullopt, 1}}};
        runTask(m_scope->notifier(planPlayerProvider).start(plan), 20s);
        QCOMPARE(m_scope->read(planPlayerProvider).status, PlanStatus::playing);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(m_scope->read(playingProvider), (std::optional(PlayingRecord{1, 67})));
        QCOMPARE(tracker().listeningMeter().runningKey(), 67);
        advance(20);
        m_player->report(2500ms);
        QCOMPARE(m_scope->read(playingProvider), (std::optional(PlayingRecord{3, 67})));
        advance(5);
        runTask(m_scope->notifier(planPlayerProvider).stop(), 20s);
        QCOMPARE(m_scope->read(playingProvider), std::nullopt);
        QCOMPARE(tracker().listeningMeter().runningKey(), std::nullopt);
        // 10 s of surah 1, then 20 + 5 s of surah 67: the day's total spans both keys.
        QTRY_COMPARE(time().listenToday, milliseconds(35s));
    }

    // Before anything plays, the binding builds neither the player nor a driver,
    // and window events build no tracker.
    void buildsNothingBeforeItIsNeeded()
    {
        mount();
        lifecycle().notifyHidden();
        lifecycle().notifyShown();
        // Lets queued work run first, so that the checks below would catch anything built late.
        QCoreApplication::processEvents();
        QVERIFY(!m_binding->followsRecitation());
        // contains() asks without building, whereas helpers such as tracker() read the provider
        // and would create what is tested for.
        QVERIFY(!m_scope->contains(quranPlayerProvider));
        QVERIFY(!m_scope->contains(recitationProvider));
        QVERIFY(!m_scope->contains(quranActivityTrackerProvider));
        // The first driver brings the player; the binding follows from then on.
        m_scope->notifier(recitationProvider);
        QTRY_VERIFY(m_binding->followsRecitation());
    }

    // The application's layers, outermost first: Quran text, activity, re-planning.
    void sitsBetweenTheTextScopeAndTheReplanning()
    {
        mount();
        QWidget host;
        QWidget* content = nullptr;
        QWidget* root = buildAppLayers(
            *m_scope, [&](QWidget* parent) { return content = new QWidget(parent); }, &host);
        QVERIFY(content);
        QStringList chain;
        // Climbs from the innermost widget to the host, skipping unnamed ones; prepending leaves
        // the outermost layer first.
        for (QWidget* w = content->parentWidget(); w && w != &host; w = w->parentWidget()) {
            if (!w->objectName().isEmpty())
                chain.prepend(w->objectName());
        }
        QCOMPARE(root->parentWidget(), &host);
        QCOMPARE(chain, (QStringList{"quranTextScope", "quranActivityBinding", "prayerSchedulerBinding"}));
    }
};

// The tests create widgets, so they need the application object that QTEST_MAIN sets up.
QTEST_MAIN(QuranActivityBindingTest)
#include "test_quran_activity_binding.moc"
