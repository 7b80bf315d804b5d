// The plan player on the application's player over a scripted platform: the
// platform's reports as they come, late ones too.
#include "core/audio/quran_player.h"
#include "features/audio/application/plan_player.h"
#include "support/event_loop.h"
#include "support/recitation_fixture.h"
#include "support/run_task.h"
#include "support/scripted_platform.h"

#include <QTest>

using namespace velu;
using namespace velu::test;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(velu::PlanStep)

namespace {

constexpr auto kBound = 20s;
constexpr int kWaitMs = 5000;

}  // namespace

class PlanOverPlatformTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenFolders> m_folders;
    std::unique_ptr<RecitationService> m_service;
    ScriptedPlatform* m_platform = nullptr;  // owned by m_player
    std::shared_ptr<PlatformQuranPlayer> m_player;
    std::unique_ptr<Scope> m_scope;

    PlanPlayer& player() { return m_scope->notifier(planPlayerProvider); }
    const PlanPlayback& state() { return m_scope->read(planPlayerProvider); }
    QUrl audio(int surah) const { return QUrl(m_service->audioUrl(surah)); }

    // Al-Fatihah, then Al-Ikhlas: the first track plays to its end, and the
    // second has been given its source (which loads only once released when
    // `holdLoad`).
    void playIntoTheSecondTrack(bool holdLoad = false)
    {
        const RecitationPlan plan{
            QStringLiteral("p"), QStringLiteral("Plan"), 7, {PlanStep{1, 1, {}, 1}, PlanStep{112, 1, {}, 1}}};
        runTask(player().start(plan), kBound);
        QCOMPARE(state().status, PlanStatus::playing);
        m_platform->advanceTo(3000);
        m_platform->advanceTo(6500);
        m_platform->holdLoads = holdLoad;
        m_platform->end();
        QTRY_COMPARE_WITH_TIMEOUT(m_platform->source(), audio(112), kWaitMs);
    }
    // The second track plays to its end: the plan is over.
    void playTheSecondTrackOut()
    {
        QCOMPARE(state().index, 1);
        m_platform->advanceTo(1500);
        QCOMPARE(state().ayah, 2);
        m_platform->advanceTo(3900);
        QCOMPARE(state().ayah, 4);
        m_platform->end();
        QTRY_VERIFY_WITH_TIMEOUT(state().isIdle(), kWaitMs);
    }

private Q_SLOTS:
    void init()
    {
        m_folders = std::make_unique<ScreenFolders>();
        m_service = std::make_unique<RecitationService>();
        auto platform = std::make_unique<ScriptedPlatform>();
        m_platform = platform.get();
        m_player = std::make_shared<PlatformQuranPlayer>(std::move(platform));
        m_player->setStallTimeout(std::chrono::hours(1));
        std::vector<Override> overrides = m_service->overrides(m_folders->dir.path(), m_player, false);
        overrides.push_back(sharedPreferencesProvider.overrideWithValue(m_folders->prefs));
        m_scope = std::make_unique<Scope>(std::move(overrides));
    }
    void cleanup()
    {
        m_scope.reset();
        m_player.reset();
        m_platform = nullptr;
        m_service.reset();
        m_folders.reset();
    }

    // The end of Al-Fatihah reported again after Al-Ikhlas was set, while it
    // loads or once it plays, is no end of Al-Ikhlas; nor is an end of the
    // platform's own before Al-Ikhlas moved from its start: that one loads the
    // source again where it stood and plays on.
    void lateEndIsNoEndOfTheNextSource_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("while it loads") << "loading";
        QTest::newRow("once it plays") << "playing";
        QTest::newRow("the platform stops at the start") << "stopped";
    }
    void lateEndIsNoEndOfTheNextSource()
    {
        QFETCH(QString, when);
        playIntoTheSecondTrack(when == "loading");
        if (when == "loading") {
            QCOMPARE(state().status, PlanStatus::loading);
            m_platform->reportLateEnd();
            m_platform->releaseLoads();
        }
        QTRY_COMPARE_WITH_TIMEOUT(state().status, PlanStatus::playing, kWaitMs);
        QCOMPARE(state().index, 1);
        const int sourcesSet = int(m_platform->sources.size());
        if (when == "playing")
            m_platform->reportLateEnd();
        else if (when == "stopped")
            m_platform->end();
        QTest::qWait(50);
        QCOMPARE(state().index, 1);
        QVERIFY(!m_player->isCompleted());
        if (when == "stopped") {
            // Loaded again and resumed at its start.
            QTRY_COMPARE_WITH_TIMEOUT(m_platform->sources.size(), sourcesSet + 2, kWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(m_platform->isPlaying(), kWaitMs);
            QCOMPARE(m_platform->source(), audio(112));
            QCOMPARE(m_platform->seeks.last(), 0);
        } else {
            QCOMPARE(m_platform->sources.size(), sourcesSet);
            QVERIFY(m_platform->isPlaying());
        }
        QCOMPARE(state().status, PlanStatus::playing);
        QCOMPARE(state().ayah, 1);
        playTheSecondTrackOut();
        QCOMPARE(m_platform->callsInsideReports, 0);
    }

    // A track that ends at its last ayah's recorded end advances from inside
    // the platform's position report (the platform reports one from inside its
    // own end of stream). The next track's seek and play, its source when the
    // chapter was fetched before, and the plan's closing stop all reach the
    // platform after the report returns, and the plan plays through.
    void advanceAtAnAyahsEndWaitsForTheReport_data()
    {
        QTest::addColumn<QList<PlanStep>>("steps");
        QTest::addColumn<QList<qint64>>("ends");  // where each track's last ayah ends
        QTest::newRow("the same chapter again") << QList<PlanStep>{PlanStep{112, 1, 4, 2}} << QList<qint64>{4000, 4000};
        QTest::newRow("a chapter fetched before")
            << QList<PlanStep>{PlanStep{112, 1, 4, 1}, PlanStep{1, 1, 7, 1}, PlanStep{112, 1, 4, 1}}
            << QList<qint64>{4000, 7000, 4000};
    }
    void advanceAtAnAyahsEndWaitsForTheReport()
    {
        QFETCH(QList<PlanStep>, steps);
        QFETCH(QList<qint64>, ends);
        const RecitationPlan plan{QStringLiteral("p"), QStringLiteral("Plan"), 7, steps};
        runTask(player().start(plan), kBound);
        for (int track = 0; track < ends.size(); ++track) {
            QTRY_VERIFY_WITH_TIMEOUT(state().index == track && state().status == PlanStatus::playing
                                         && m_platform->isPlaying() && m_platform->positionMs() == 0,
                                     kWaitMs);
            QCOMPARE(m_platform->source(), audio(plan.steps[state().track()->step].surah));
            QCOMPARE(state().ayah, 1);
            m_platform->advanceTo(ends[track] / 2);
            m_platform->advanceTo(ends[track]);
            // The stream ends right after: its report comes before the next
            // track's steps reach the platform, and is no end of that track.
            m_platform->end();
            QCOMPARE(m_platform->callsInsideReports, 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(state().isIdle(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_platform->calls.last(), QStringLiteral("stop"), kWaitMs);
        QCOMPARE(m_platform->callsInsideReports, 0);
        QVERIFY(!m_player->isCompleted());
    }

    // Paused in the last second of a step, with the end already on its way:
    // the next step is loaded and stays paused at its start until Play. With
    // the same chapter next it starts over there too. A stop the platform made
    // of itself is no pause of the person's: the end plays the next step.
    void pauseAtAStepsEndStaysPausedOnTheNext_data()
    {
        QTest::addColumn<QList<PlanStep>>("steps");
        QTest::addColumn<int>("nextSurah");
        QTest::addColumn<bool>("byToggle");
        const QList<PlanStep> two{PlanStep{1, 1, {}, 1}, PlanStep{112, 1, {}, 1}};
        QTest::newRow("another chapter") << two << 112 << true;
        QTest::newRow("the same chapter again") << QList<PlanStep>{PlanStep{1, 1, {}, 2}} << 1 << true;
        QTest::newRow("stopped by the platform") << two << 112 << false;
    }
    void pauseAtAStepsEndStaysPausedOnTheNext()
    {
        QFETCH(QList<PlanStep>, steps);
        QFETCH(int, nextSurah);
        QFETCH(bool, byToggle);
        const RecitationPlan plan{QStringLiteral("p"), QStringLiteral("Plan"), 7, steps};
        runTask(player().start(plan), kBound);
        QCOMPARE(state().status, PlanStatus::playing);
        m_platform->advanceTo(3000);
        m_platform->advanceTo(6500);
        if (byToggle)
            runTask(player().toggle(), kBound);
        else
            m_platform->halt();
        QTRY_COMPARE_WITH_TIMEOUT(state().status, PlanStatus::paused, kWaitMs);
        // The end the platform reached before the pause did.
        m_platform->end();
        QTRY_VERIFY_WITH_TIMEOUT(state().index == 1 && state().status != PlanStatus::loading, kWaitMs);
        QCOMPARE(state().ayah, 1);
        QCOMPARE(m_platform->source(), audio(nextSurah));
        if (!byToggle) {
            QCOMPARE(state().status, PlanStatus::playing);
            QTRY_VERIFY_WITH_TIMEOUT(m_platform->isPlaying(), kWaitMs);
            return;
        }
        QCOMPARE(state().status, PlanStatus::paused);
        QVERIFY(drainEventLoop());  // nothing more is on its way: the step stays paused
        QVERIFY(!m_platform->isPlaying());
        QCOMPARE(state().status, PlanStatus::paused);
        QCOMPARE(m_platform->calls.count("play"), 1);

        runTask(player().toggle(), kBound);
        QCOMPARE(state().status, PlanStatus::playing);
        QTRY_VERIFY_WITH_TIMEOUT(m_platform->isPlaying(), kWaitMs);
        QCOMPARE(m_platform->positionMs(), 0);
        m_platform->advanceTo(1500);
        QCOMPARE(state().ayah, 2);
        QCOMPARE(state().index, 1);
    }

    // A source that the platform ends at its start each time it is loaded
    // again is, after the last reload, a failure the plan shows; its retry
    // plays the track.
    void sourceThatNeverPlaysIsAnError()
    {
        playIntoTheSecondTrack();
        QTRY_COMPARE_WITH_TIMEOUT(state().status, PlanStatus::playing, kWaitMs);
        for (int reload = 1; reload <= PlatformQuranPlayer::kReloadsBeforePlay; ++reload) {
            const int sourcesSet = int(m_platform->sources.size());
            m_platform->end();
            QTRY_COMPARE_WITH_TIMEOUT(m_platform->sources.size(), sourcesSet + 2, kWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(m_platform->isPlaying(), kWaitMs);
            QCOMPARE(state().status, PlanStatus::playing);
        }
        m_platform->end();
        QTRY_COMPARE_WITH_TIMEOUT(state().status, PlanStatus::error, kWaitMs);
        QCOMPARE(state().index, 1);
        QVERIFY(!m_player->isCompleted());
        runTask(player().toggle(), kBound);
        QCOMPARE(state().status, PlanStatus::playing);
        playTheSecondTrackOut();
    }
};

QTEST_GUILESS_MAIN(PlanOverPlatformTest)
#include "test_plan_over_platform.moc"
