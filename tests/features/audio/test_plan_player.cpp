#include "core/prefs/preference_store.h"
#include "features/audio/application/plan_player.h"
#include "features/audio/application/recitation_controller.h"
#include "features/audio/data/recitation_remote.h"
#include "support/recitation_fixture.h"
#include "support/run_task.h"

#include <QTest>

using namespace velu;
using namespace velu::test;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

constexpr auto kBound = 20s;

PlanStep step(int surah, int from = 1, std::optional<int> to = std::nullopt, int repeat = 1)
{
    return PlanStep{surah, from, to, repeat};
}

RecitationPlan plan(QList<PlanStep> steps)
{
    return RecitationPlan{QStringLiteral("p"), QStringLiteral("Plan"), 7, std::move(steps)};
}

}  // namespace

class PlanPlayerTest : public QObject, ScriptedAudioTest {
    Q_OBJECT

    void mount() { mountAudio(); }
    PlanPlayer& player() { return m_scope->notifier(planPlayerProvider); }
    const PlanPlayback& state() { return m_scope->read(planPlayerProvider); }
    // Starts the plan and clears what the start asked of the player.
    void startPlaying(const RecitationPlan& p)
    {
        runTask(player().start(p), kBound);
        QCOMPARE(state().status, PlanStatus::playing);
    }
    int trackIndex() { return state().track() ? state().index : -1; }

private Q_SLOTS:
    void init() { startAudio(); }
    void cleanup() { stopAudio(); }

    void startsIdleAndAnEmptyPlanPlaysNothing()
    {
        mount();
        QVERIFY(state().isIdle());
        QCOMPARE(state().track(), std::nullopt);
        runTask(player().start(plan({})), kBound);
        QVERIFY(state().plan);
        QVERIFY(state().queue.isEmpty());
        QCOMPARE(state().status, PlanStatus::idle);
        QCOMPARE(state().track(), std::nullopt);
        QCOMPARE(m_player->calls, QStringList{"stop"});  // the single recitation's stop
    }

    // Three passes of one chapter: the source loads once, passes 2 and 3 seek back
    // to its start, and past the last track the plan ends and the player stops.
    void repeatsSeekBackWithoutReloading()
    {
        mount();
        QList<QPair<int, int>> heard;  // (track, ayah)
        auto sub = m_scope->listen(planPlayerProvider, [&](const auto&, const PlanPlayback& s) {
            if (s.status == PlanStatus::playing && s.ayah
                && (heard.isEmpty() || heard.last() != qMakePair(s.index, *s.ayah)))
                heard << qMakePair(s.index, *s.ayah);
        });
        startPlaying(plan({step(1, 1, {}, 3)}));
        for (int pass = 0; pass < 3; ++pass) {
            QCOMPARE(state().index, pass);
            QCOMPARE(state().track()->pass, pass + 1);
            m_player->report(1500ms);
            m_player->report(6500ms);
            m_player->complete();
        }
        QVERIFY(state().isIdle());
        QCOMPARE(m_player->calls, (QStringList{"stop", "setUrl", "play", "seek", "play", "seek", "play", "stop"}));
        QCOMPARE(m_player->seeks, (QList<milliseconds>{0ms, 0ms}));
        QCOMPARE(heard,
                 (QList<QPair<int, int>>{{0, 1}, {0, 2}, {0, 7}, {1, 1}, {1, 2}, {1, 7}, {2, 1}, {2, 2}, {2, 7}}));
        QCOMPARE(m_service->chapterRequests(), 1);
    }

    // A run of ayahs moves on at the recorded end of its last ayah, before the chapter ends.
    void runOfAyahsEndsAtItsLastAyah()
    {
        mount();
        startPlaying(plan({step(67, 1, 5), step(112)}));
        m_player->report(4999ms);
        QCOMPARE(state().ayah, 5);
        QCOMPARE(state().index, 0);
        m_player->report(5000ms);
        QTRY_COMPARE_WITH_TIMEOUT(state().index, 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(state().status, PlanStatus::playing, 5000);
        QCOMPARE(m_player->urls, (QStringList{m_service->audioUrl(67), m_service->audioUrl(112)}));
        QCOMPARE(m_player->lastMedia.id, QStringLiteral("7/112"));
    }

    // A track that reuses the loaded chapter starts at its own first ayah, not
    // where the previous track stopped (Al-Kursi, then the whole of Al-Baqarah).
    void reusedChapterSeeksToTheTrackStart()
    {
        mount();
        startPlaying(plan({step(2, 255, 255), step(2)}));
        QCOMPARE(m_player->seeks, QList<milliseconds>{254000ms});
        m_player->report(255000ms);  // the recorded end of 255
        QTRY_COMPARE_WITH_TIMEOUT(state().index, 1, 5000);
        QCOMPARE(state().status, PlanStatus::playing);
        QCOMPARE(m_player->seeks, (QList<milliseconds>{254000ms, 0ms}));
        QCOMPARE(m_player->calls.count("setUrl"), 1);
        QCOMPARE(state().ayah, 1);
        m_player->report(500ms);
        QCOMPARE(state().ayah, 1);
    }

    // Each surah is fetched once per start; a change of surah reloads the source.
    void chaptersAreFetchedOncePerStart()
    {
        mount();
        startPlaying(plan({step(1), step(112), step(1)}));
        m_player->complete();
        QTRY_COMPARE_WITH_TIMEOUT(state().index, 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(state().status, PlanStatus::playing, 5000);
        m_player->complete();
        QTRY_COMPARE_WITH_TIMEOUT(state().index, 2, 5000);
        QCOMPARE(m_service->chapterRequests(), 2);
        QCOMPARE(m_player->calls.count("setUrl"), 3);
        runTask(player().start(plan({step(1)})), kBound);
        QCOMPARE(m_service->chapterRequests(), 3);
    }

    void jumpsBySteps_data()
    {
        QTest::addColumn<QString>("jump");
        QTest::addColumn<int>("from");  // index in the queue of 1×2, 112×3, 113×1, 114×2
        QTest::addColumn<int>("to");    // -1: the plan ended
        QTest::newRow("next in pass 2 of 3") << "next" << 3 << 5;
        QTest::newRow("next on the last step") << "next" << 6 << -1;
        QTest::newRow("previous in step 0 pass 1") << "previous" << 0 << 0;
        QTest::newRow("previous in step 0 pass 2") << "previous" << 1 << 0;
        QTest::newRow("previous in step 2 pass 1") << "previous" << 5 << 2;
        QTest::newRow("previous in step 1 pass 3") << "previous" << 4 << 2;
        QTest::newRow("previous in step 3 pass 2") << "previous" << 7 << 6;
    }
    void jumpsBySteps()
    {
        QFETCH(QString, jump);
        QFETCH(int, from);
        QFETCH(int, to);
        mount();
        startPlaying(plan({step(1, 1, {}, 2), step(112, 1, {}, 3), step(113), step(114, 1, {}, 2)}));
        while (state().index < from) {
            m_player->complete();
            QTRY_COMPARE_WITH_TIMEOUT(state().status, PlanStatus::playing, 5000);
        }
        QCOMPARE(state().index, from);
        m_player->calls.clear();
        runTask(jump == "next" ? player().nextStep() : player().previousStep(), kBound);
        if (to < 0) {
            QVERIFY(state().isIdle());
            QCOMPARE(m_player->calls, QStringList{"stop"});
        } else {
            QCOMPARE(state().index, to);
            QCOMPARE(state().track()->pass, 1);
            QCOMPARE(state().status, PlanStatus::playing);
        }
    }

    // The last jump wins over an automatic advance whose chapter is still on its way.
    void jumpWinsOverAnAdvanceInFetch()
    {
        m_service->setDelay(7, 36, 400);
        mount();
        startPlaying(plan({step(1, 1, 1), step(36), step(112)}));
        m_player->report(1000ms);  // the end of ayah 1: the advance to surah 36 starts
        QCOMPARE(state().index, 1);
        QCOMPARE(state().status, PlanStatus::loading);
        runTask(player().nextStep(), kBound);
        QCOMPARE(state().index, 2);
        QCOMPARE(state().status, PlanStatus::playing);
        // A second request is answered after the first: by then the advance has resumed.
        runTask(m_scope->read(recitationRemoteProvider)->chapter(7, 36), kBound);
        QCOMPARE(state().index, 2);
        QCOMPARE(state().status, PlanStatus::playing);
        QVERIFY(!m_player->urls.contains(m_service->audioUrl(36)));
        QCOMPARE(m_player->lastMedia.id, QStringLiteral("7/112"));
    }

    // The same with the advance's source still loading in the player.
    void jumpWinsOverAnAdvanceInLoad()
    {
        mount();
        startPlaying(plan({step(1, 1, 1), step(36), step(112)}));
        m_player->holdLoads = true;
        m_player->report(1000ms);
        QTRY_COMPARE_WITH_TIMEOUT(m_player->urls.size(), 2, 5000);
        QCoro::Task<void> jump = player().nextStep();
        QTRY_COMPARE_WITH_TIMEOUT(m_player->urls.size(), 3, 5000);
        m_player->calls.clear();
        m_player->releaseLoads();
        runTask(std::move(jump), kBound);
        QCOMPARE(state().index, 2);
        QCOMPARE(state().status, PlanStatus::playing);
        QCOMPARE(m_player->calls, QStringList{"play"});
        // Positions of the new track move its ayah; nothing of the superseded one remains.
        m_player->report(2500ms);
        QCOMPARE(state().ayah, 3);
    }

    // A position at the end and the completion together advance once.
    void oneAdvanceAtATime()
    {
        m_service->setDelay(7, 112, 200);
        mount();
        startPlaying(plan({step(1, 1, 7), step(112), step(113)}));
        m_player->report(7000ms);
        m_player->complete();
        m_player->report(7100ms);
        QTRY_COMPARE_WITH_TIMEOUT(state().status, PlanStatus::playing, 5000);
        QCOMPARE(state().index, 1);
        QCOMPARE(m_service->chapterRequests(113), 0);
    }

    // A stop while the source loads: the superseded track never plays.
    void stopWhileLoadingPlaysNothing()
    {
        mount();
        m_player->holdLoads = true;
        QCoro::Task<void> start = player().start(plan({step(1)}));
        QTRY_COMPARE_WITH_TIMEOUT(m_player->urls.size(), 1, 5000);
        runTask(player().stop(), kBound);
        m_player->releaseLoads();
        runTask(std::move(start), kBound);
        QVERIFY(state().isIdle());
        QVERIFY(!m_player->calls.contains("play"));
    }

    // A failed fetch keeps plan, index and ayah; toggle retries the same track.
    void failureThenRetry()
    {
        mount();
        startPlaying(plan({step(1), step(112, 2, 3)}));
        m_service->setDown(true);
        runTask(player().nextStep(), kBound);
        QCOMPARE(state().status, PlanStatus::error);
        QCOMPARE(state().index, 1);
        QCOMPARE(state().ayah, 2);
        QCOMPARE(state().track()->surah, 112);
        m_player->report(500ms);  // not playing: ignored
        QCOMPARE(state().ayah, 2);
        m_service->setDown(false);
        runTask(player().toggle(), kBound);
        QCOMPARE(state().status, PlanStatus::playing);
        QCOMPARE(m_player->seeks.last(), 1000ms);
        // A report from before the seek landed does not show the ayah before the track.
        m_player->report(200ms);
        QCOMPARE(state().ayah, 2);
        m_player->report(2100ms);
        QCOMPARE(state().ayah, 3);
    }

    // The reused source of a second pass fails while it plays: the track shows the
    // error, and its retry loads the source again instead of seeking in it.
    void failureWhilePlayingThenRetryLoadsAgain()
    {
        mount();
        startPlaying(plan({step(1, 1, {}, 2), step(112)}));
        m_player->complete();
        QTRY_COMPARE_WITH_TIMEOUT(state().index, 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(state().status, PlanStatus::playing, 5000);
        QCOMPARE(m_player->calls.count("setUrl"), 1);
        m_player->report(2500ms);
        m_player->calls.clear();
        m_player->fail();
        QCOMPARE(state().status, PlanStatus::error);
        QCOMPARE(state().index, 1);
        QCOMPARE(state().ayah, 3);
        m_player->complete();  // nothing plays: no advance
        QCOMPARE(state().index, 1);
        runTask(player().toggle(), kBound);
        QCOMPARE(state().status, PlanStatus::playing);
        QCOMPARE(state().index, 1);
        QCOMPARE(state().ayah, 1);
        QCOMPARE(m_player->calls, (QStringList{"setUrl", "seek", "play"}));
        QCOMPARE(m_player->urls.last(), m_service->audioUrl(1));
    }

    void playerFailureIsAnError()
    {
        mount();
        m_player->failLoad = true;
        runTask(player().start(plan({step(1)})), kBound);
        QCOMPARE(state().status, PlanStatus::error);
        QCOMPARE(state().index, 0);
    }

    void pauseFollowsThePlayerAndToggle()
    {
        mount();
        startPlaying(plan({step(1)}));
        m_player->setPlaying(false);
        QCOMPARE(state().status, PlanStatus::paused);
        m_player->setPlaying(true);
        QCOMPARE(state().status, PlanStatus::playing);
        runTask(player().toggle(), kBound);
        QCOMPARE(state().status, PlanStatus::paused);
        QCOMPARE(m_player->calls.last(), QStringLiteral("pause"));
        runTask(player().toggle(), kBound);
        QCOMPARE(state().status, PlanStatus::playing);
        QCOMPARE(m_player->calls.last(), QStringLiteral("play"));
    }

    // One player, two drivers: a plan start stops the single recitation; a
    // single recitation that starts loading sends the plan to idle, after which
    // the plan ignores the player's events.
    void singleRecitationAndPlanTakeTurns()
    {
        mount();
        RecitationController& single = m_scope->notifier(recitationProvider);
        runTask(single.playSurah(36), kBound);
        QCOMPARE(m_scope->read(recitationProvider).status, RecitationStatus::playing);
        startPlaying(plan({step(1, 1, 3), step(112)}));
        QCOMPARE(m_scope->read(recitationProvider).status, RecitationStatus::idle);

        runTask(single.playSurah(36, 10), kBound);
        QVERIFY(state().isIdle());
        m_player->calls.clear();
        m_player->report(3000ms);
        m_player->setPlaying(false);
        m_player->setPlaying(true);
        m_player->complete();
        QVERIFY(state().isIdle());
        QVERIFY(m_player->calls.isEmpty());
        // Meanwhile the plan's end would have come at 3 s; the recitation kept the player.
        QCOMPARE(m_scope->read(recitationProvider).status, RecitationStatus::idle);  // completed
        QCOMPARE(m_scope->read(recitationProvider).surah, 36);
    }

    // Stop ends the plan from any state; a second stop is harmless.
    void stopEndsThePlan()
    {
        mount();
        startPlaying(plan({step(1), step(112)}));
        runTask(player().stop(), kBound);
        QVERIFY(state().isIdle());
        QCOMPARE(m_player->calls.last(), QStringLiteral("stop"));
        m_player->complete();
        QVERIFY(state().isIdle());
        runTask(player().stop(), kBound);
        runTask(player().nextStep(), kBound);
        runTask(player().toggle(), kBound);
        QVERIFY(state().isIdle());
    }
};

QTEST_GUILESS_MAIN(PlanPlayerTest)
#include "test_plan_player.moc"
