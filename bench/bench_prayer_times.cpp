// Targets: prayerDaysFrom for 8 days at one place <= 50 us; parsing and indexing the
// whole city table <= 150 ms (off the UI thread); one search keystroke over the table
// <= 5 ms.
#include "features/prayer_times/domain/city_search.h"
#include "features/prayer_times/domain/prayer_day.h"

#include <QFile>
#include <QTimeZone>

#include <benchmark/benchmark.h>

using namespace velu;

namespace {

// Times the calculation of eight prayer days, the parsing of the city table and a search over it.
// The parse benchmark reads the file before its loop, so disk time stays out of its figure, while
// the search benchmark shares one table, built on first use and kept until the process ends. A
// file that cannot be opened gives an empty text, which is then parsed like any other.
QString cityTable()
{
    QFile file(QStringLiteral(VELU_SOURCE_DIR "/assets/geo/cities.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

const CityTable& cities()
{
    static const CityTable table(parseCities(cityTable()));
    return table;
}

void BM_PrayerDaysFrom8(benchmark::State& state)
{
    const Place place{"Makkah", std::nullopt, "Saudi Arabia", 21.42, 39.83, "Asia/Riyadh", false};
    // Fixed rather than read from the clock, so every run computes the same days; 10:00 UTC is
    // 13:00 in Asia/Riyadh.
    const QDateTime now(QDate(2024, 3, 5), QTime(10, 0), QTimeZone::utc());
    for (auto _ : state)
        benchmark::DoNotOptimize(prayerDaysFrom(8, now, place, PrayerSettings{}));
}
BENCHMARK(BM_PrayerDaysFrom8)->Unit(benchmark::kMicrosecond);

void BM_ParseCityTable(benchmark::State& state)
{
    const QString text = cityTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(CityTable(parseCities(text)));
}
BENCHMARK(BM_ParseCityTable)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State& state)
{
    const CityTable& table = cities();
    const QStringList queries = {"l", "la", "lah", "ka", "مك", "new y", "zzzz"};
    // The argument runs from 0 to 6, one index for each of the seven queries, so the DenseRange
    // below must change with this list.
    const QString query = queries[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(searchCities(table, query));
    state.SetLabel(query.toStdString());
}
BENCHMARK(BM_SearchKeystroke)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
