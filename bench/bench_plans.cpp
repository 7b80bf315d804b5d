// Targets: playQueue of the largest preset plan (all eleven presets, each at the
// most repeats, 1,089 tracks) at most 50 µs; reading "recitation_plans" with 100
// plans (PlansController's first build over the preference store) at most 2 ms.
#include "bench_support.h"
#include "core/prefs/preference_store.h"
#include "features/audio/application/plans_controller.h"
#include "features/audio/domain/recitation_plan.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_playQueueLargestPreset(benchmark::State& state)
{
    velu::RecitationPlan plan{QStringLiteral("1"), QStringLiteral("All"), 7, {}};
    for (const velu::PlanPreset& preset : velu::planPresets())
        plan.steps.append(preset.step.withRepeat(velu::PlanStep::kMaxRepeat));
    for (auto _ : state) {
        auto queue = velu::playQueue(plan);
        benchmark::DoNotOptimize(queue);
    }
    state.counters["tracks"] = double(velu::playQueue(plan).size());
}
BENCHMARK(BM_playQueueLargestPreset)->Unit(benchmark::kMicrosecond);

// 100 plans of six steps each (a mix of whole surahs and runs of ayahs).
QString hundredPlans()
{
    QList<velu::RecitationPlan> plans;
    for (int i = 0; i < 100; ++i) {
        velu::RecitationPlan plan{velu::newPlanId() + QString::number(i), QStringLiteral("Plan %1").arg(i), 7, {}};
        for (int s = 0; s < 6; ++s) {
            const int surah = 1 + (i * 7 + s * 13) % 114;
            plan.steps.append(s % 2 ? velu::PlanStep{surah, 1, std::nullopt, 1 + s} : velu::PlanStep{surah, 1, 3, 2});
        }
        plans.append(plan);
    }
    return velu::encodePlans(plans);
}

void BM_readPlans100(benchmark::State& state)
{
    QTemporaryDir dir;
    auto prefs = velu::PreferenceStore::open(dir.filePath("prefs.json"));
    const QString text = hundredPlans();
    // Written straight through the store's memory; only reading is measured.
    velu::bench::runTask(prefs->setString(velu::PlansController::kKey, text));
    bool allRead = true;
    for (auto _ : state) {
        velu::Scope scope({velu::sharedPreferencesProvider.overrideWithValue(prefs)});
        const QList<velu::RecitationPlan>& plans = scope.read(velu::plansProvider);
        benchmark::DoNotOptimize(plans.constData());
        allRead = allRead && plans.size() == 100;
    }
    if (!allRead)
        state.SkipWithError("the plans did not read back");
    state.counters["bytes"] = double(text.toUtf8().size());
}
BENCHMARK(BM_readPlans100)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return velu::bench::runBenchmarks(argc, argv);
}
