/*
 * Drives the recitation controller against a scripted player and service, and compares the
 * published state with the calls the player received. A start fetches the chapter, then loads it,
 * seeks if needed and plays; after that, positions, completion and failures reported by the player
 * move the state. The tests mount a scope first and run the returned tasks to their end before
 * they compare. The expected numbers rest on a timeline of one second per ayah, so ayah n begins
 * at (n - 1) * 1000 ms.
 */
#include "core/prefs/preference_store.h"
#include "features/audio/application/recitation_controller.h"
#include "features/audio/data/recitation_remote.h"
#include "features/quran/application/quran_providers.h"
#include "support/recitation_fixture.h"
#include "support/run_task.h"

#include <QSignalSpy>
#include <QTest>

using namespace velu;
using namespace velu::test;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

// Upper limit handed to runTask; it is far above the longest scripted delay, 400 ms, so a slow
// machine does not fail a correct run.
constexpr auto kBound = 20s;

}  // namespace

// QObject has to stay the first base, as moc requires. The scope, preferences, player and service
// used below come from the fixture base.
class RecitationControllerTest : public QObject, ScriptedAudioTest {
    Q_OBJECT

    void mount() { mountAudio(); }
    // Looked up through the current scope at each call, so it stays right after a test drops the
    // scope and mounts again.
    RecitationController& controller() { return m_scope->notifier(recitationProvider); }
    const RecitationState& state() { return m_scope->read(recitationProvider); }

private Q_SLOTS:
    // Qt Test runs this pair around each test function and each data row, so scripted delays and
    // failures do not carry over.
    void init() { startAudio(); }
    void cleanup() { stopAudio(); }

    // Without a saved reciter the first state has reciter 7; a saved one is read.
    void firstStateReadsTheReciter()
    {
        mount();
        QCOMPARE(state().reciterId, 7);
        QCOMPARE(state().status, RecitationStatus::idle);
        m_scope.reset();
        // Written while no scope exists: the second mount builds its state anew from the same
        // preferences, so 12 can only come from the store.
        runTask(m_prefs->setInt("reciter_id", 12));
        mount();
        QCOMPARE(state().reciterId, 12);
    }

    void startsAtTheRequestedAyah_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("seeks");
        QTest::newRow("from the start") << 0 << false;
        QTest::newRow("from ayah 5") << 5 << true;
    }
    void startsAtTheRequestedAyah()
    {
        QFETCH(int, from);
        QFETCH(bool, seeks);
        mount();
        QList<RecitationStatus> seen;
        // Attached before the start, because the loading state is passed through on the way to
        // playing and could not be seen afterwards.
        auto sub =
            m_scope->listen(recitationProvider, [&](const auto&, const RecitationState& s) { seen << s.status; });
        // Row value 0 stands for no requested ayah and becomes nullopt; the state then reports
        // ayah 1.
        runTask(controller().playSurah(36, from ? std::optional<int>(from) : std::nullopt), kBound);
        QCOMPARE(seen.first(), RecitationStatus::loading);
        QCOMPARE(state().status, RecitationStatus::playing);
        QCOMPARE(state().surah, 36);
        QCOMPARE(state().ayah, from ? from : 1);
        QVERIFY(state().audio);
        QCOMPARE(m_player->urls, QStringList{m_service->audioUrl(36)});
        // The order matters: the seek comes after the source is set and before play, so ayah 1 is
        // not heard on the way to ayah 5. A start without an ayah makes no seek at all.
        QCOMPARE(m_player->calls, seeks ? (QStringList{"setUrl", "seek", "play"}) : (QStringList{"setUrl", "play"}));
        if (seeks)
            QCOMPARE(m_player->seeks, QList<milliseconds>{4000ms});
        QCOMPARE(m_player->lastMedia.id, QStringLiteral("7/36"));
    }

    // Positions move the ayah once per ayah; entering the ayah after the end verse stops.
    void followsPositionsAndStopsAfterTheEndVerse()
    {
        mount();
        runTask(controller().playSurah(2, 255, 255), kBound);
        QCOMPARE(state().ayah, 255);
        int changes = 0;
        // Attached after the start has finished, so only changes caused by the reported positions
        // are counted.
        auto sub = m_scope->listen(recitationProvider, [&](const auto&, const auto&) { ++changes; });
        // Ayah 255 covers 254000 up to, but not including, 255000 ms. Both 254010 and 254500 fall
        // inside it and must publish nothing.
        m_player->report(254000ms + 10ms);
        m_player->report(254500ms);
        QCOMPARE(changes, 0);
        m_player->calls.clear();
        m_player->report(255000ms);  // the first instant of ayah 256
        // Ending at the end verse clears the surah and the audio too, unlike the natural end of a
        // chapter, which keeps both.
        QTRY_COMPARE_WITH_TIMEOUT(state().status, RecitationStatus::idle, 5000);
        QCOMPARE(state().surah, std::nullopt);
        QCOMPARE(state().ayah, std::nullopt);
        QVERIFY(!state().audio);
        QCOMPARE(state().reciterId, 7);
        QTRY_VERIFY_WITH_TIMEOUT(m_player->calls.contains("stop"), 5000);
    }

    // A stop while the chapter is fetched drops it: nothing reaches the player.
    void stopDuringFetchDropsTheChapter()
    {
        m_service->setDelay(7, 36, 300);
        mount();
        // A QCoro task starts running when it is called, so the fetch is under way before stop()
        // is. The task is kept and run to its end below, so the late answer has been handled when
        // the calls are compared.
        QCoro::Task<void> start = controller().playSurah(36);
        runTask(controller().stop(), kBound);
        runTask(std::move(start), kBound);
        QCOMPARE(m_player->calls, QStringList{"stop"});
        QCOMPARE(state().status, RecitationStatus::idle);
    }

    // Of two quick starts of different surahs only the later reaches the player.
    void laterSurahWins()
    {
        // Only surah 36 is slow, so its answer arrives after surah 1 has started and would replace
        // it if the controller still accepted it.
        m_service->setDelay(7, 36, 300);
        mount();
        QCoro::Task<void> first = controller().playSurah(36);
        QCoro::Task<void> second = controller().playSurah(1);
        runTask(std::move(second), kBound);
        runTask(std::move(first), kBound);
        QCOMPARE(m_player->urls, QStringList{m_service->audioUrl(1)});
        QCOMPARE(state().surah, 1);
    }

    // Two starts of one surah: the later one wins even though the earlier answer comes last.
    void laterStartOfTheSameSurahWins()
    {
        mount();
        m_service->setDelay(7, 36, 400);
        QCoro::Task<void> first = controller().playSurah(36, 1);
        // The first request must have reached the service while the 400 ms delay is set; changing
        // the delay sooner could make both answers quick and leave nothing to test.
        QTRY_COMPARE_WITH_TIMEOUT(m_service->chapterRequests(), 1, 5000);
        m_service->setDelay(7, 36, 0);
        QCoro::Task<void> second = controller().playSurah(36, 5);
        runTask(std::move(second), kBound);
        runTask(std::move(first), kBound);
        // Two requests show that the second start fetches for itself instead of joining the first
        // one's fetch. Only one set of player calls follows, with the seek for ayah 5.
        QCOMPARE(m_service->chapterRequests(), 2);
        QCOMPARE(m_player->calls, (QStringList{"setUrl", "seek", "play"}));
        QCOMPARE(m_player->seeks, QList<milliseconds>{4000ms});
        QCOMPARE(state().ayah, 5);
        QCOMPARE(state().status, RecitationStatus::playing);
    }

    // A failed start keeps surah and ayah; toggle tries the same again.
    void failureThenRetry()
    {
        m_service->setDown(true);
        mount();
        runTask(controller().playSurah(36, 12), kBound);
        QCOMPARE(state().status, RecitationStatus::error);
        QCOMPARE(state().surah, 36);
        QCOMPARE(state().ayah, 12);
        QVERIFY(m_player->calls.isEmpty());
        m_service->setDown(false);
        // From the error state toggle starts surah 36 again at the kept ayah 12, hence a seek to
        // 11 * 1000 ms.
        runTask(controller().toggle(), kBound);
        QCOMPARE(state().status, RecitationStatus::playing);
        QCOMPARE(state().ayah, 12);
        QCOMPARE(m_player->seeks, QList<milliseconds>{11000ms});
    }

    // Here the service answers but the player cannot load the source; this ends in the same error
    // state as a failed fetch.
    void playerFailureIsAnError()
    {
        m_player->failLoad = true;
        mount();
        runTask(controller().playSurah(1), kBound);
        QCOMPARE(state().status, RecitationStatus::error);
    }

    // A source that fails while it plays, or while paused, shows the error with
    // surah and ayah kept; the retry loads it again from that ayah.
    void failureWhilePlayingThenRetry_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::newRow("playing") << false;
        QTest::newRow("paused") << true;
    }
    void failureWhilePlayingThenRetry()
    {
        QFETCH(bool, paused);
        mount();
        runTask(controller().playSurah(36), kBound);
        // 4500 ms lies in ayah 5, which covers 4000 to 5000 ms. The retry goes back to the start
        // of that ayah, 4000 ms, not to the exact position.
        m_player->report(4500ms);
        QCOMPARE(state().ayah, 5);
        if (paused)
            runTask(controller().toggle(), kBound);
        m_player->calls.clear();
        m_player->fail();
        QCOMPARE(state().status, RecitationStatus::error);
        QCOMPARE(state().surah, 36);
        QCOMPARE(state().ayah, 5);
        runTask(controller().toggle(), kBound);
        QCOMPARE(state().status, RecitationStatus::playing);
        QCOMPARE(m_player->calls, (QStringList{"setUrl", "seek", "play"}));
        QCOMPARE(m_player->seeks.last(), 4000ms);
    }

    // Surah 1 has seven ayahs. Next at 7 and previous at 1 change nothing and do not seek, while
    // previous from 7 goes to ayah 6 at 5000 ms. A seek to ayah 99, which is outside the timeline,
    // leaves the ayah as it was.
    void nextAndPreviousStayInTheTimeline()
    {
        mount();
        runTask(controller().playSurah(1, 7), kBound);
        // Starting at ayah 7 has already made a seek, which would hide whether next() makes one.
        m_player->seeks.clear();
        runTask(controller().next(), kBound);
        QCOMPARE(state().ayah, 7);
        QVERIFY(m_player->seeks.isEmpty());
        runTask(controller().previous(), kBound);
        QCOMPARE(state().ayah, 6);
        QCOMPARE(m_player->seeks, QList<milliseconds>{5000ms});
        runTask(controller().seekToAyah(1), kBound);
        m_player->seeks.clear();
        runTask(controller().previous(), kBound);
        QCOMPARE(state().ayah, 1);
        QVERIFY(m_player->seeks.isEmpty());
        runTask(controller().seekToAyah(99), kBound);
        QCOMPARE(state().ayah, 1);
    }

    // Pause and resume follow the player, also from outside the controls.
    void mirrorsThePlayingFlag()
    {
        mount();
        runTask(controller().playSurah(1), kBound);
        // Changes the player directly, without the controller, as an outside pause would; the
        // state has to follow the player's flag.
        m_player->setPlaying(false);
        QCOMPARE(state().status, RecitationStatus::paused);
        m_player->setPlaying(true);
        QCOMPARE(state().status, RecitationStatus::playing);
        runTask(controller().toggle(), kBound);
        QCOMPARE(state().status, RecitationStatus::paused);
        QCOMPARE(m_player->calls.last(), QStringLiteral("pause"));
        runTask(controller().toggle(), kBound);
        QCOMPARE(state().status, RecitationStatus::playing);
    }

    // The end of the chapter: idle, no ayah, the surah kept; the player is not stopped.
    void completionKeepsTheSurah()
    {
        mount();
        runTask(controller().playSurah(1), kBound);
        m_player->calls.clear();
        m_player->complete();
        QCOMPARE(state().status, RecitationStatus::idle);
        QCOMPARE(state().ayah, std::nullopt);
        QCOMPARE(state().surah, 1);
        QVERIFY(state().audio);
        QVERIFY(!m_player->calls.contains("stop"));
        // While playing, 3000 ms would select ayah 4.
        m_player->report(3000ms);  // idle: positions are ignored
        QCOMPARE(state().ayah, std::nullopt);
    }

    // The reciter is written first, then published; an active recitation restarts with it.
    void setReciterWritesThenPublishes()
    {
        mount();
        std::optional<qint64> storedWhenHeard;
        auto sub =
            m_scope->listen(recitationProvider, [&](const RecitationState& before, const RecitationState& after) {
                // Reads the store at the moment the new reciter is published. Were the state
                // published first, this would still find no value and the comparison with 9 would
                // fail.
                if (before.reciterId != after.reciterId)
                    storedWhenHeard = m_prefs->getInt("reciter_id");
            });
        runTask(controller().setReciter(9), kBound);
        QCOMPARE(storedWhenHeard, 9);
        QCOMPARE(state().reciterId, 9);
        QCOMPARE(state().status, RecitationStatus::idle);
        QVERIFY(m_player->calls.isEmpty());

        runTask(controller().playSurah(36, 40), kBound);
        // A paused recitation counts as active: changing the reciter loads it again at ayah 40 and
        // leaves it playing, not paused.
        runTask(controller().toggle(), kBound);
        QCOMPARE(state().status, RecitationStatus::paused);
        // Emptied so that the last request can only come from the restart.
        m_service->server().clearRequests();
        runTask(controller().setReciter(7), kBound);
        QCOMPARE(state().status, RecitationStatus::playing);
        QCOMPARE(state().ayah, 40);
        QCOMPARE(m_service->server().requests().last().url.query(), QStringLiteral("r=chapter&reciter=7&chapter=36"));
    }

    // The media record names the surah and reciter once their lists are loaded, never loading them.
    void mediaRecordUsesLoadedLists()
    {
        mount();
        MediaRecord media = quranMedia(*m_scope, 1, 7);
        QCOMPARE(media.id, QStringLiteral("7/1"));
        QCOMPARE(media.title, QStringLiteral("1"));
        QVERIFY(media.artist.isEmpty());
        // These two checks must come before the read below, which itself creates the reciters
        // provider and starts its loading.
        QVERIFY(!m_scope->contains(surahsProvider));
        QVERIFY(!m_scope->contains(recitersProvider));
        m_scope->read(recitersProvider);
        QTRY_VERIFY_WITH_TIMEOUT(m_scope->read(recitersProvider).hasValue(), 10000);
        // The artist follows the reciter passed in, 9, although the selected reciter is still 7.
        QCOMPARE(quranMedia(*m_scope, 1, 9).artist, QStringLiteral("Second Voice"));
    }
};

// No widgets are used, so a core application without a display is enough; it still provides the
// event loop that the tasks and waits need.
QTEST_GUILESS_MAIN(RecitationControllerTest)
#include "test_recitation_controller.moc"
