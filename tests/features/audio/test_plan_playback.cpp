#include "core/platform/standard_folders.h"
#include "core/prefs/preference_store.h"
#include "core/state/await_value.h"
#include "features/audio/application/plan_downloads.h"
#include "features/audio/application/plan_player.h"
#include "features/audio/application/plans_controller.h"
#include "features/audio/data/recitation_remote.h"
#include "support/cpu_burners.h"
#include "support/http_server.h"
#include "support/recitation_service.h"
#include "support/run_task.h"
#include "support/sound_server.h"

#include <QTemporaryDir>
#include <QTest>

using namespace velu;
using namespace velu::test;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

constexpr auto kBound = 30s;
// Playback runs in real time on a shared sound server: a loaded machine needs the headroom.
constexpr int kMediaBoundMs = 90000;

using Heard = QList<QPair<int, int>>;  // (track, ayah) while playing

// Three short chapters: a second and a half each, in three ayahs of half a second.
const QList<int> kShortSurahs{103, 108, 110};
constexpr int kShortAyahMs = 500;

// What was heard follows `expected` in order, each element once, and holds
// every track's first ayah (on a loaded machine position reports can be too
// sparse to catch every later ayah).
QString describe(const Heard& heard)
{
    QStringList parts;
    for (const auto& h : heard)
        parts << QStringLiteral("%1:%2").arg(h.first).arg(h.second);
    return parts.join(u' ');
}

bool heardInOrder(const Heard& heard, const Heard& expected)
{
    qsizetype at = 0;
    for (const auto& h : heard) {
        while (at < expected.size() && expected[at] != h)
            ++at;
        if (at == expected.size())
            return false;
        ++at;
    }
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const bool first = i == 0 || expected[i - 1].first != expected[i].first;
        if (first && !heard.contains(expected[i]))
            return false;
    }
    return true;
}

}  // namespace

// Plans on the real player, against the test service and a null sink: every
// chapter is a three-second tone of three one-second ayahs.
class PlanPlaybackTest : public QObject {
    Q_OBJECT

    TestSoundServer m_sound;
    QTemporaryDir m_media;
    QByteArray m_mp3;
    QByteArray m_shortMp3;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestHttpServer> m_server;
    PreferenceStorePtr m_prefs;
    std::unique_ptr<Scope> m_scope;
    QHash<int, int> m_delays;  // by surah, the chapter answer's delay in ms

    void mount()
    {
        const QString base = m_server->base() + "/api/qf.php";
        const QString support = standardFolders().applicationSupport;
        std::vector<Override> overrides = recitationOverrides(base, support, true);
        overrides.push_back(sharedPreferencesProvider.overrideWithValue(m_prefs));
        m_scope = std::make_unique<Scope>(std::move(overrides));
    }
    PlanPlayer& player() { return m_scope->notifier(planPlayerProvider); }
    const PlanPlayback& state() { return m_scope->read(planPlayerProvider); }
    Subscription record(Heard& heard, bool& playedStale, int staleIndex = -1)
    {
        return m_scope->listen(planPlayerProvider,
                               [&heard, &playedStale, staleIndex](const auto&, const PlanPlayback& s) {
                                   if (s.status != PlanStatus::playing || !s.ayah)
                                       return;
                                   if (s.index == staleIndex)
                                       playedStale = true;
                                   const auto now = qMakePair(s.index, *s.ayah);
                                   if (heard.isEmpty() || heard.last() != now)
                                       heard << now;
                               });
    }

private Q_SLOTS:
    void initTestCase()
    {
        VELU_REQUIRE_SOUND_SERVER(m_sound);
        VELU_REQUIRE_SOX();
        m_mp3 = toneMp3(m_media.filePath("chapter.mp3"), QStringLiteral("3"));
        QVERIFY(!m_mp3.isEmpty());
        m_shortMp3 = toneMp3(m_media.filePath("short.mp3"), QStringLiteral("1.5"));
        QVERIFY(!m_shortMp3.isEmpty());
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        setStandardFolders(StandardFolders::under(m_dir->path()));
        m_prefs = PreferenceStore::open(m_dir->filePath("prefs.json"));
        m_delays.clear();
        m_server = std::make_unique<TestHttpServer>();
        m_server->on("/api/qf.php", [this](const HttpRequest& r) {
            HttpAnswer a;
            const int surah = QUrlQuery(r.url).queryItemValue("chapter").toInt();
            a.body = chapterAnswer(surah, 3, m_server->base() + QString("/audio/%1.mp3").arg(surah),
                                   kShortSurahs.contains(surah) ? kShortAyahMs : 1000);
            a.delayMs = m_delays.value(surah);
            return a;
        });
        for (int surah : {1, 36, 112, 103, 108, 110}) {
            HttpAnswer audio;
            audio.body = kShortSurahs.contains(surah) ? m_shortMp3 : m_mp3;
            audio.contentType = "audio/mpeg";
            m_server->on(QString("/audio/%1.mp3").arg(surah), audio);
        }
    }
    void cleanup()
    {
        m_scope.reset();
        m_server.reset();
    }

    // Al-Fatihah twice, then Al-Ikhlas: every pass is heard from its first ayah
    // to its last, in order, and past the last track the plan ends.
    void presetPlaysTrackByTrack()
    {
        mount();
        Heard heard;
        bool unused = false;
        auto sub = record(heard, unused);
        const RecitationPlan plan{"p", "Morning", 7, {planPreset(u"fatiha")->withRepeat(2), *planPreset(u"ikhlas")}};
        runTask(player().start(plan), kBound);
        QCOMPARE(state().status, PlanStatus::playing);
        QTRY_COMPARE_WITH_TIMEOUT(state().index, 1, kMediaBoundMs);
        QCOMPARE(state().track()->pass, 2);
        QTRY_COMPARE_WITH_TIMEOUT(state().index, 2, kMediaBoundMs);
        QCOMPARE(state().track()->surah, 112);
        QTRY_VERIFY_WITH_TIMEOUT(state().isIdle(), kMediaBoundMs);
        const Heard expected{{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}};
        QVERIFY2(heardInOrder(heard, expected), qPrintable(describe(heard)));
        int chapters = 0;
        for (const HttpRequest& r : m_server->requests())
            chapters += r.url.path() == "/api/qf.php";
        QCOMPARE(chapters, 2);
    }

    // A streamed chapter heard three times over, then a run of its ayahs
    // twice: every pass is heard from its start, and the host is asked for
    // the audio once.
    void repeatedStreamIsFetchedOnce()
    {
        mount();
        Heard heard;
        bool unused = false;
        auto sub = record(heard, unused);
        const RecitationPlan plan{"p", "Nasr", 7, {PlanStep{110, 1, {}, 3}, PlanStep{110, 2, 3, 2}}};
        runTask(player().start(plan), kBound);
        QTRY_VERIFY_WITH_TIMEOUT(state().isIdle(), kMediaBoundMs);
        const Heard expected{{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 2}, {1, 3}, {2, 1},
                             {2, 2}, {2, 3}, {3, 2}, {3, 3}, {4, 2}, {4, 3}};
        QVERIFY2(heardInOrder(heard, expected), qPrintable(describe(heard)));
        QCOMPARE(m_server->hits("/audio/110.mp3"), 1);
    }

    // A run of ayahs repeated: each pass ends at its last ayah's recorded end and
    // the next pass starts over, although the player plays on past that end.
    void repeatedRunOfAyahsPlaysEveryPass()
    {
        mount();
        Heard heard;
        bool unused = false;
        auto sub = record(heard, unused);
        const RecitationPlan plan{"p", "Runs", 7, {PlanStep{1, 1, 2, 3}, PlanStep{112, 3, 3, 1}}};
        runTask(player().start(plan), kBound);
        QTRY_VERIFY_WITH_TIMEOUT(state().isIdle(), kMediaBoundMs);
        const Heard expected{{0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 3}};
        QVERIFY2(heardInOrder(heard, expected), qPrintable(describe(heard)));
    }

    // The advance to a slow chapter is overtaken by a jump: the jump's track
    // plays and the superseded one never does.
    void jumpWinsOverARunningAdvance()
    {
        m_delays[36] = 1500;
        mount();
        Heard heard;
        bool playedStale = false;
        auto sub = record(heard, playedStale, 1);
        const RecitationPlan plan{
            "p", "Jump", 7, {PlanStep{1, 1, 1, 1}, PlanStep{36, 1, {}, 1}, PlanStep{112, 1, {}, 1}}};
        runTask(player().start(plan), kBound);
        // Ayah 1 ends at one second: the advance fetches surah 36.
        QTRY_VERIFY_WITH_TIMEOUT(state().index == 1 && state().status == PlanStatus::loading, kMediaBoundMs);
        runTask(player().nextStep(), kBound);
        QCOMPARE(state().index, 2);
        QCOMPARE(state().status, PlanStatus::playing);
        // Surah 112 plays its three seconds to the end, well after the slow answer came.
        QTRY_VERIFY_WITH_TIMEOUT(state().isIdle(), kMediaBoundMs);
        QVERIFY(!playedStale);
        QCOMPARE(m_server->hits("/audio/36.mp3"), 0);
        const Heard expected{{0, 1}, {2, 1}, {2, 2}, {2, 3}};
        QVERIFY2(heardInOrder(heard, expected), qPrintable(describe(heard)));
    }

    // Saved for offline listening with progress, the plan then plays with the
    // service stopped.
    void downloadedPlanPlaysWithoutTheServer()
    {
        mount();
        const RecitationPlan plan{"offline", "Offline", 7, {PlanStep{1, 1, {}, 1}, PlanStep{112, 2, 3, 1}}};
        runTask(m_scope->notifier(plansProvider).save(plan), kBound);
        QVERIFY(!runTask(awaitValue(*m_scope, planOfflineProvider("offline")), kBound));
        QList<double> progress;
        auto tracing = m_scope->listen(planDownloadsProvider, [&](const auto&, const QMap<QString, double>& now) {
            if (now.contains("offline"))
                progress << now.value("offline");
        });
        runTask(m_scope->notifier(planDownloadsProvider).download("offline"), kBound);
        QCOMPARE(progress.first(), 0.0);
        QCOMPARE(progress.last(), 1.0);
        QVERIFY(progress.contains(0.5));
        QVERIFY(m_scope->read(planDownloadsProvider).isEmpty());
        QVERIFY(runTask(awaitValue(*m_scope, planOfflineProvider("offline")), kBound));

        m_server.reset();  // nothing answers on that port any more
        Heard heard;
        bool unused = false;
        auto sub = record(heard, unused);
        runTask(player().start(plan), kBound);
        QCOMPARE(state().status, PlanStatus::playing);
        QTRY_VERIFY_WITH_TIMEOUT(state().isIdle(), kMediaBoundMs);
        const Heard expected{{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}};
        QVERIFY2(heardInOrder(heard, expected), qPrintable(describe(heard)));
    }

    // Saved for offline listening, a plan of three short chapters plays through
    // twenty times beside a busy process on every core: every step is heard in
    // order from its first ayah to its last, none is skipped, and each round ends.
    void cachedPlanPlaysThroughUnderLoad()
    {
        mount();
        const RecitationPlan plan{
            "load", "Load", 7, {PlanStep{103, 1, {}, 1}, PlanStep{108, 1, {}, 1}, PlanStep{110, 1, {}, 1}}};
        runTask(m_scope->notifier(plansProvider).save(plan), kBound);
        runTask(m_scope->notifier(planDownloadsProvider).download("load"), kBound);
        QVERIFY(runTask(awaitValue(*m_scope, planOfflineProvider("load")), kBound));
        Heard expected;
        for (int track = 0; track < 3; ++track) {
            for (int ayah = 1; ayah <= 3; ++ayah)
                expected << qMakePair(track, ayah);
        }
        const CpuBurners burners;
        QVERIFY(burners.running() > 0);
        for (int round = 1; round <= 20; ++round) {
            Heard heard;
            bool unused = false;
            auto sub = record(heard, unused);
            runTask(player().start(plan), kBound);
            const bool ended = QTest::qWaitFor([&] { return state().isIdle(); }, 30000);
            const QString seen = QStringLiteral("round %1: %2").arg(round).arg(describe(heard));
            QVERIFY2(
                ended,
                qPrintable(
                    seen
                    + QStringLiteral(" (stuck at track %1, status %2)").arg(state().index).arg(int(state().status))));
            QVERIFY2(heardInOrder(heard, expected), qPrintable(seen));
            for (int track = 0; track < 3; ++track)
                QVERIFY2(heard.contains(qMakePair(track, 3)), qPrintable(seen));
        }
    }
};

QTEST_MAIN(PlanPlaybackTest)
#include "test_plan_playback.moc"
