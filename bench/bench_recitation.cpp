// Targets: ayahAt over the 286 spans of surah 2 at most 1 µs; a cache hit (get of
// a stored chapter) at most 1 ms; the purge of a cache of 1,000 entries with 10
// expired at most 50 ms. Reported without a target: from the start of a cached
// chapter to the player's first position report (needs a sound server).
#include "bench_support.h"
#include "core/audio/quran_player.h"
#include "core/prefs/preference_store.h"
#include "features/audio/application/recitation_controller.h"
#include "features/audio/data/audio_cache.h"
#include "features/audio/data/recitation_remote.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

// Times the lookup of a verse by playing time, the cache's read and purge, and the start of
// playback from a stored chapter. Cache entries are written straight to disk in a temporary
// folder, then a cache or a whole scope is opened over it. The cache and controller calls are
// tasks, run to their end or spawned beside an event loop.
velu::ChapterAudio surah2()
{
    velu::ChapterAudio audio{QStringLiteral("https://cdn.example/2.mp3"), {}};
    // Spans of 21 s laid end to end: verse 1 covers 0 to 21000 ms and verse 286 ends at 6006000
    // ms.
    for (int i = 1; i <= 286; ++i)
        audio.timeline.append({i, milliseconds((i - 1) * 21000), milliseconds(i * 21000)});
    return audio;
}

// Joins the JSON by hand, each span as [verse, start, end] in milliseconds: two spans give
// [[1,0,21000],[2,21000,42000]]. The saved text goes in unescaped, so it must hold no quotation
// mark or backslash.
QByteArray record(const QString& saved, int spans)
{
    QByteArray text = "{\"saved\":\"" + saved.toUtf8() + "\",\"spans\":[";
    for (int i = 1; i <= spans; ++i)
        text += (i > 1 ? "," : "") + QByteArray("[") + QByteArray::number(i) + "," + QByteArray::number((i - 1) * 21000)
                + "," + QByteArray::number(i * 21000) + "]";
    return text + "]}";
}

// Reciter 7 and surah 2 become audio/7/2.mp3 and audio/7/2.json under the root. Both files are
// flushed and closed when the function returns, before a cache reads them.
void writeEntry(const QString& root, int reciter, int surah, const QByteArray& rec, const QByteArray& mp3)
{
    const QString folder = QStringLiteral("%1/audio/%2").arg(root).arg(reciter);
    QDir().mkpath(folder);
    QFile a(QStringLiteral("%1/%2.mp3").arg(folder).arg(surah));
    a.open(QIODevice::WriteOnly);
    a.write(mp3);
    QFile j(QStringLiteral("%1/%2.json").arg(folder).arg(surah));
    j.open(QIODevice::WriteOnly);
    j.write(rec);
}

std::shared_ptr<velu::AudioCache> cacheAt(const QString& root)
{
    return std::make_shared<velu::AudioCache>([root] { return root; }, [] { return system_clock::now(); }, nullptr);
}

void BM_ayahAt286(benchmark::State& state)
{
    const velu::ChapterAudio audio = surah2();
    milliseconds at = 0ms;
    for (auto _ : state) {
        benchmark::DoNotOptimize(audio.ayahAt(at));
        // The step is prime and shares no factor with the total length, so the lookups spread over
        // the whole timeline instead of repeating a few positions; the remainder keeps them inside
        // it.
        at = (at + 7919ms) % (286 * 21000ms);
    }
}
BENCHMARK(BM_ayahAt286)->Unit(benchmark::kNanosecond);

void BM_cacheHit(benchmark::State& state)
{
    QTemporaryDir dir;
    writeEntry(dir.path(), 7, 2, record(velu::AudioCache::formatSaved(system_clock::now()), 286), "mp3");
    auto cache = cacheAt(dir.path());
    for (auto _ : state) {
        auto hit = velu::bench::runTask(cache->get(7, 2));
        // A miss would time a different path, so it is reported as an error rather than as a
        // figure.
        if (!hit)
            state.SkipWithError("no hit");
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_cacheHit)->Unit(benchmark::kMicrosecond);

void BM_purge1000(benchmark::State& state)
{
    const QString fresh = velu::AudioCache::formatSaved(system_clock::now());
    const QString old = velu::AudioCache::formatSaved(system_clock::now() - days(30));
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<QTemporaryDir>();
        // Surahs run from 1 to 114 within each reciter, so no two entries share a path: n = 999 is
        // reciter 9, surah 88. Every hundredth entry, from n = 0 to 900, is the old one, ten in
        // all.
        for (int n = 0; n < 1000; ++n)
            writeEntry(dir->path(), 1 + n / 114, 1 + n % 114, record(n % 100 == 0 ? old : fresh, 7), "mp3");
        auto cache = cacheAt(dir->path());
        state.ResumeTiming();
        velu::bench::runTask(cache->purgeExpired());
        // Removing the 2,000 files written for the run is no part of the purge.
        state.PauseTiming();
        // The cache is released before the folder beneath it is deleted.
        cache.reset();
        dir.reset();
        // The next pass begins by pausing, which needs a running timer.
        state.ResumeTiming();
    }
}
// A fixed count, since the untimed writing of the files would otherwise be repeated for as many
// passes as the library needs to fill its minimum time.
BENCHMARK(BM_purge1000)->Unit(benchmark::kMillisecond)->Iterations(5);

// From playSurah of a cached chapter to the first position the player reports.
void BM_cachedStartToFirstPosition(benchmark::State& state)
{
    if (QMediaDevices::audioOutputs().isEmpty()) {
        state.SkipWithError("no sound server (start one, as scripts/test does)");
        return;
    }
    QTemporaryDir dir;
    const QString tone = dir.filePath("tone.mp3");
    QProcess::execute("sox", {"-n", "-r", "22050", "-c", "1", tone, "synth", "3", "sine", "440"});
    QFile f(tone);
    // If sox cannot run there is no file, which shows here as a failed open.
    if (!f.open(QIODevice::ReadOnly)) {
        state.SkipWithError("sox could not make the audio");
        return;
    }
    writeEntry(dir.path(), 7, 1, record(velu::AudioCache::formatSaved(system_clock::now()), 3), f.readAll());
    auto prefs = velu::PreferenceStore::open(dir.filePath("prefs.json"));
    const QString root = dir.path();
    velu::Scope scope({
        velu::sharedPreferencesProvider.overrideWithValue(prefs),
        velu::audioCacheProvider.overrideWith([root](velu::Ref&) { return cacheAt(root); }),
    });
    auto& controller = scope.notifier(velu::recitationProvider);
    const auto player = scope.read(velu::quranPlayerProvider);
    for (auto _ : state) {
        QEventLoop loop;
        bool reported = false;
        // Connected before playback starts, so the first report cannot be missed. A position of 0
        // is passed over: the measurement ends at a report beyond the beginning.
        auto connection = QObject::connect(player.get(), &velu::QuranPlayer::positionChanged, &loop, [&](qint64 ms) {
            if (ms > 0 && !reported) {
                reported = true;
                loop.quit();
            }
        });
        // Ends the wait if no position comes. With the loop as its context, a timer still pending
        // when the iteration ends is dropped with it.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        velu::spawn(controller.playSurah(1), QStringLiteral("bench"));
        loop.exec();
        // Manual timing takes seconds: 250,000,000 ns is passed as 0.25. The stop below falls
        // outside the measured time.
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        QObject::disconnect(connection);
        if (!reported)
            state.SkipWithError("no position within 20 s");
        velu::bench::runTask(controller.stop());
    }
}
BENCHMARK(BM_cachedStartToFirstPosition)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    // The event loops and timers in the benchmarks need an application object that lives through
    // the whole run.
    QCoreApplication app(argc, argv);
    return velu::bench::runBenchmarks(argc, argv);
}
