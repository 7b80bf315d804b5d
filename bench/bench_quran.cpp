// Targets: a folded search with limit 50 over all 6,236 verses at most 5 ms; all
// verses of surah 2 at most 3 ms; the first installation of the copy at most 150 ms.
#include "bench_support.h"
#include "core/platform/assets.h"
#include "core/text/normalize_arabic.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// One database for the query benchmarks, warmed by a first query.
velu::QuranRepository& repository()
{
    static QTemporaryDir dir;
    static auto repo = [] {
        auto r = velu::bench::quranRepositoryIn(dir.filePath(QStringLiteral("quran")));
        velu::bench::runTask(r->surahs());
        return r;
    }();
    return *repo;
}

// "الرحمن" folded: 48 verses, so the scan runs through the whole text.
void BM_searchFolded(benchmark::State& state)
{
    const QString query = velu::normalizeArabic(QString::fromUtf16(u"\u0627\u0644\u0631\u062D\u0645\u0646"));
    for (auto _ : state)
        benchmark::DoNotOptimize(velu::bench::runTask(repository().search(query)));
}
BENCHMARK(BM_searchFolded)->Unit(benchmark::kMillisecond)->UseRealTime();

// A word in nearly every verse: the limit of 50 ends the scan early.
void BM_searchCommonWord(benchmark::State& state)
{
    const QString query = QString::fromUtf16(u"\u0627\u0644\u0644\u0647");
    for (auto _ : state)
        benchmark::DoNotOptimize(velu::bench::runTask(repository().search(query)));
}
BENCHMARK(BM_searchCommonWord)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ayatOfSurah2(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(velu::bench::runTask(repository().ayatOfSurah(2)));
}
BENCHMARK(BM_ayatOfSurah2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_firstInstallation(benchmark::State& state)
{
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state) {
        const QString folder = dir.filePath(QStringLiteral("quran-%1").arg(n++));
        benchmark::DoNotOptimize(velu::ensureQuranCopy(folder));
        state.PauseTiming();
        QDir(folder).removeRecursively();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_firstInstallation)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("VELU_ASSET_ROOT"))
        velu::setAssetRoot(QStringLiteral(VELU_SOURCE_DIR));
    return velu::bench::runBenchmarks(argc, argv);
}
