/*
 * Runs the download of whole plans for offline listening against a local HTTP server that answers
 * both the chapter lookups and the audio files. Before each test, init() starts a new server on a
 * new temporary folder. The test then calls mount() to build the provider scope, stores a plan
 * with savePlan() and awaits download(). Results are judged from three sides: the progress map the
 * notifier publishes, the offline provider's answer and the server's request counts.
 */
#include "core/prefs/preference_store.h"
#include "core/state/await_value.h"
#include "features/audio/application/plan_downloads.h"
#include "features/audio/application/plans_controller.h"
#include "features/audio/data/recitation_remote.h"
#include "support/http_server.h"
#include "support/recitation_service.h"
#include "support/run_task.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace velu;
using namespace velu::test;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

constexpr auto kBound = 20s;

// Leaving out `to` gives a run with no set last ayah; the repeat count is fixed at 1.
PlanStep step(int surah, int from = 1, std::optional<int> to = std::nullopt)
{
    return PlanStep{surah, from, to, 1};
}

}  // namespace

class PlanDownloadsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestHttpServer> m_server;
    PreferenceStorePtr m_prefs;
    // Null until the test calls mount(), so downloads(), savePlan(), offline() and trace() all
    // need that call first.
    std::unique_ptr<Scope> m_scope;
    QSet<int> m_failing;  // surahs whose chapter answer fails
    QByteArray m_mp3 = QByteArray(40000, 'a');

    void mount()
    {
        const QString base = m_server->base() + "/api/qf.php";
        const QString support = m_dir->filePath("support");
        std::vector<Override> overrides = recitationOverrides(base, support, true);
        overrides.push_back(sharedPreferencesProvider.overrideWithValue(m_prefs));
        m_scope = std::make_unique<Scope>(std::move(overrides));
    }
    PlanDownloads& downloads() { return m_scope->notifier(planDownloadsProvider); }
    // The id doubles as the plan's name. The 7 has to match the first argument of the cache->get
    // and cache->has calls below, or those would look up other entries.
    void savePlan(const QString& id, QList<PlanStep> steps)
    {
        runTask(m_scope->notifier(plansProvider).save(RecitationPlan{id, id, 7, std::move(steps)}), kBound);
    }
    bool offline(const QString& id) { return runTask(awaitValue(*m_scope, planOfflineProvider(id)), kBound); }
    int requests() const { return int(m_server->requests().size()); }
    // Every progress value a download publishes for the plan, and whether it left the map.
    struct Trace {
        QList<double> progress;
        bool removed = false;
    };
    // The callback writes through a reference, so `out` must outlive the returned subscription;
    // the tests declare the Trace first for that reason. `removed` needs the id in the map before
    // and not after, so a plan that never entered it doesn't count.
    Subscription trace(const QString& id, Trace& out)
    {
        return m_scope->listen(planDownloadsProvider,
                               [&out, id](const auto& before, const QMap<QString, double>& after) {
                                   if (after.contains(id))
                                       out.progress << after.value(id);
                                   else if (before.contains(id))
                                       out.removed = true;
                               });
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_prefs = PreferenceStore::open(m_dir->filePath("prefs.json"));
        m_failing.clear();
        m_server = std::make_unique<TestHttpServer>();
        // m_failing is read at each request, so a test can clear it midway and have the next
        // lookup succeed.
        m_server->on("/api/qf.php", [this](const HttpRequest& r) {
            HttpAnswer a;
            const int surah = QUrlQuery(r.url).queryItemValue("chapter").toInt();
            if (m_failing.contains(surah)) {
                a.status = 503;
                return a;
            }
            a.body = chapterAnswer(surah, 3, m_server->base() + QString("/audio/%1.mp3").arg(surah));
            return a;
        });
        for (int surah : {1, 36, 112}) {
            HttpAnswer audio;
            audio.body = m_mp3;
            audio.contentType = "audio/mpeg";
            // The 40000 bytes go out in four chunks, which lets a download report progress inside
            // a chapter.
            audio.chunkSize = 10000;
            audio.chunkIntervalMs = 5;
            m_server->on(QString("/audio/%1.mp3").arg(surah), audio);
        }
    }
    void cleanup()
    {
        // The scope goes before the server, so its objects never outlive the host they talk to.
        m_scope.reset();
        m_server.reset();
    }

    // Two steps of one surah count once: two chapters, progress rising from 0 to 1.
    void savesEveryChapterWithProgress()
    {
        mount();
        // The distinct chapters are 1 and 112, each worth one half: hence 0.5 once the first is
        // done.
        savePlan("a", {step(1), step(112, 2, 3), step(1, 5, 7)});
        QVERIFY(!offline("a"));
        std::optional<bool> watched;
        auto sub = m_scope->listen(planOfflineProvider("a"), [&](const auto&, const AsyncValue<bool>& v) {
            // A refresh can still carry the earlier value while it loads; only settled answers
            // count.
            if (v.hasValue() && !v.isLoading())
                watched = v.value();
        });
        Trace t;
        auto tracing = trace("a", t);
        runTask(downloads().download("a"), kBound);
        QVERIFY(t.progress.size() >= 3);
        QCOMPARE(t.progress.first(), 0.0);
        QCOMPARE(t.progress.last(), 1.0);
        QVERIFY(t.progress.contains(0.5));
        QVERIFY(std::is_sorted(t.progress.begin(), t.progress.end()));
        QVERIFY(std::any_of(t.progress.begin(), t.progress.end(), [](double p) { return p > 0.0 && p < 0.5; }));
        QVERIFY(t.removed);
        QVERIFY(downloads().state().isEmpty());
        QCOMPARE(m_server->hits("/audio/1.mp3"), 1);
        QCOMPARE(m_server->hits("/audio/112.mp3"), 1);
        // The offline answer is recomputed asynchronously and may settle after download() has
        // returned, so this waits for it.
        QTRY_COMPARE_WITH_TIMEOUT(watched, std::optional<bool>(true), 5000);
        const auto cache = m_scope->read(audioCacheProvider);
        QVERIFY(runTask(cache->get(7, 112), kBound)->isCached());
    }

    // Everything cached already: the fractions step through without a request.
    void cachedPlanMakesNoRequest()
    {
        mount();
        savePlan("a", {step(1), step(112)});
        runTask(downloads().download("a"), kBound);
        // Forgets the first download's requests, so the count below covers the second one only.
        m_server->clearRequests();
        Trace t;
        auto tracing = trace("a", t);
        runTask(downloads().download("a"), kBound);
        QCOMPARE(t.progress, (QList<double>{0.0, 0.5, 1.0}));
        QCOMPARE(requests(), 0);
        QVERIFY(offline("a"));
    }

    // A failure fails the call and clears the progress; what was saved before stays.
    void failureKeepsWhatWasSaved()
    {
        m_failing = {112};
        mount();
        // The order matters: 1 is saved before 112 fails, and 36 comes after the failure.
        savePlan("a", {step(1), step(112), step(36)});
        Trace t;
        auto tracing = trace("a", t);
        QVERIFY(failureOf(downloads().download("a")) != nullptr);
        QVERIFY(t.removed);
        QVERIFY(downloads().state().isEmpty());
        QVERIFY(!offline("a"));
        const auto cache = m_scope->read(audioCacheProvider);
        QVERIFY(runTask(cache->has(7, 1), kBound));
        // The download stops at the first failing chapter instead of going on to 36.
        QVERIFY(!runTask(cache->has(7, 36), kBound));
        m_failing.clear();
        runTask(downloads().download("a"), kBound);
        QVERIFY(offline("a"));
        // Still one hit after two downloads: the second took chapter 1 from the cache.
        QCOMPARE(m_server->hits("/audio/1.mp3"), 1);
    }

    // Unknown plans and a second download of a running one do nothing.
    void unknownOrRunningDownloadsDoNothing()
    {
        mount();
        runTask(downloads().download("missing"), kBound);
        QCOMPARE(requests(), 0);
        QVERIFY(downloads().state().isEmpty());
        savePlan("a", {step(36)});
        QCoro::Task<void> first = downloads().download("a");
        // The task runs up to its first suspension as soon as it is called, so the entry is there
        // before the event loop turns.
        QVERIFY(downloads().state().contains("a"));
        runTask(downloads().download("a"), kBound);
        // The repeated call returned while the first was still running, and left its entry alone.
        QVERIFY(downloads().state().contains("a"));
        runTask(std::move(first), kBound);
        QCOMPARE(m_server->hits("/audio/36.mp3"), 1);
    }

    // With no steps there is no chapter left to save, yet such a plan must not count as offline,
    // even after a download that succeeds with nothing to fetch.
    void offlineNeedsAPlanWithSteps()
    {
        mount();
        QVERIFY(!offline("none"));
        savePlan("empty", {});
        QVERIFY(!offline("empty"));
        runTask(downloads().download("empty"), kBound);
        QVERIFY(!offline("empty"));
    }

    // Two plans sharing a chapter may download at once; both end saved.
    void overlappingDownloadsOfOneChapter()
    {
        mount();
        savePlan("a", {step(36), step(1)});
        savePlan("b", {step(36)});
        QCoro::Task<void> a = downloads().download("a");
        QCoro::Task<void> b = downloads().download("b");
        // The guard against a second download goes by plan, not by chapter, so "b" is let in while
        // "a" is fetching 36.
        QCOMPARE(downloads().state().size(), 2);
        runTask(std::move(a), kBound);
        runTask(std::move(b), kBound);
        QVERIFY(offline("a"));
        QVERIFY(offline("b"));
    }
};

QTEST_GUILESS_MAIN(PlanDownloadsTest)
#include "test_plan_downloads.moc"
