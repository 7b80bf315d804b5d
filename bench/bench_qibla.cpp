// Targets: qiblaFrom at most 5 µs a call, declinationDeg at most 20 µs a call.
#include "features/qibla/domain/magnetic_declination.h"
#include "features/qibla/domain/qibla_geometry.h"

#include <benchmark/benchmark.h>

namespace {

// A spread of origins: cities, the poles, near-antipodes of the Kaaba.
constexpr double kPoints[][2] = {{51.5074, -0.1278}, {40.7128, -74.006}, {-6.2088, 106.8456}, {89.9, 10},
                                 {-21.4, -140.2},    {-33.9, 151.2},     {64.1, -21.9},       {21.42, 39.83}};

void BM_qiblaFrom(benchmark::State& state)
{
    size_t i = 0;
    for (auto _ : state) {
        const auto& p = kPoints[i++ % std::size(kPoints)];
        benchmark::DoNotOptimize(velu::qiblaFrom(p[0], p[1]));
    }
}
BENCHMARK(BM_qiblaFrom);

void BM_declinationDeg(benchmark::State& state)
{
    size_t i = 0;
    for (auto _ : state) {
        const auto& p = kPoints[i++ % std::size(kPoints)];
        benchmark::DoNotOptimize(velu::declinationDeg(2026.3, p[0], p[1]));
    }
}
BENCHMARK(BM_declinationDeg);

}  // namespace

BENCHMARK_MAIN();
