/*
 * Downloads the recitations a plan needs, one surah after another, and tells whether a plan can be
 * played offline. The notifier's state maps a plan's id to its progress from 0 to 1, and an entry
 * exists only while that plan is downloading. Holding the downloads sets a flag that running
 * downloads check between their steps, and aborts the saves under way. When a download ends, its
 * entry goes and the offline answer is worked out anew from the cache.
 */
#include "features/audio/application/plan_downloads.h"

#include "features/audio/application/plans_controller.h"
#include "features/audio/data/audio_cache.h"
#include "features/audio/data/recitation_remote.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace velu {

// Keeps the order of first appearance and drops repeats: steps in surahs 2, 1, 2 give 2, 1.
QList<int> planSurahs(const RecitationPlan& plan)
{
    QList<int> surahs;
    for (const PlanStep& step : plan.steps) {
        if (!surahs.contains(step.surah))
            surahs.append(step.surah);
    }
    return surahs;
}

void PlanDownloads::publish(const QString& planId, double progress)
{
    if (!mounted())
        return;
    QMap<QString, double> next = state();
    next.insert(planId, std::clamp(progress, 0.0, 1.0));
    setState(std::move(next));
}

void PlanDownloads::finish(const QString& planId)
{
    if (!mounted())
        return;
    QMap<QString, double> next = state();
    next.remove(planId);
    setState(std::move(next));
    // Runs after a failure too, as the surahs saved before it may have changed the answer.
    ref().invalidate(planOfflineProvider(planId));
}

namespace {

class DownloadEnded : public Error {
public:
    DownloadEnded() : Error("the plan download was ended") {}
};

}  // namespace

QCoro::Task<void> PlanDownloads::hold()
{
    auto self = keepAlive();
    // Set before the abort, so that a download woken by its aborted save already sees the hold and
    // ends quietly. Nothing here clears it, so later downloads return at once.
    m_held = true;
    co_await AudioCache::abortSaves();
}

QCoro::Task<void> PlanDownloads::download(QString planId)
{
    auto self = keepAlive();
    if (m_held)
        co_return;
    const std::optional<RecitationPlan> plan = ref().notifier(plansProvider).find(planId);
    // An id in the state means the plan is already downloading. No suspension lies between this
    // test and the first publish, so a second call cannot slip in.
    if (!plan || state().contains(planId))
        co_return;
    const QList<int> surahs = planSurahs(*plan);
    const double n = double(std::max<qsizetype>(surahs.size(), 1));
    const std::shared_ptr<AudioCache> cache = ref().read(audioCacheProvider);
    const RecitationRemotePtr remote = ref().read(recitationRemoteProvider);
    publish(planId, 0.0);
    std::exception_ptr failure;
    try {
        // A reset holds the downloads and a restart ends the scope: after either
        // nothing more is written, also when a chapter's answer comes later.
        auto check = [this] {
            if (!mounted() || m_held)
                throw DownloadEnded();
        };
        for (int i = 0; i < surahs.size(); ++i) {
            check();
            const int surah = surahs[i];
            if (!co_await cache->has(plan->reciter, surah)) {
                ChapterAudio chapter = co_await remote->chapter(plan->reciter, surah);
                // The hold or the end of the scope may have come while the chapter was being
                // fetched; this keeps its answer from being saved.
                check();
                if (!chapter.isCached()) {
                    auto onProgress = [this, planId, i, n](double p) {
                        // Finished surahs plus the part of the current one: with 4 surahs, half of
                        // the second gives (1 + 0.5) / 4 = 0.375.
                        publish(planId, (i + std::clamp(p, 0.0, 1.0)) / n);
                    };
                    co_await cache->save(plan->reciter, surah, std::move(chapter), onProgress);
                }
            }
            publish(planId, (i + 1) / n);
        }
    } catch (...) {
        // Kept rather than thrown on at once, so that the progress entry is removed however the
        // loop ends.
        failure = std::current_exception();
    }
    finish(planId);
    if (!failure)
        co_return;
    try {
        std::rethrow_exception(failure);
    } catch (const DownloadEnded&) {
        co_return;
    } catch (const TransferAbortedError&) {
        // An abort caused by the hold or the end of the scope is expected; any other one reaches
        // the caller.
        if (m_held || !mounted())
            co_return;
        throw;
    }
}

const FutureProviderFamily<bool, QString> planOfflineProvider{
    "planOfflineProvider",
    [](Ref& ref, const QString& planId) -> QCoro::Task<bool> {
        const QString id = planId;
        std::optional<RecitationPlan> plan;
        for (const RecitationPlan& p : ref.watch(plansProvider)) {
            if (p.id == id) {
                plan = p;
                break;
            }
        }
        const std::shared_ptr<AudioCache> cache = ref.watch(audioCacheProvider);
        // Without this test a plan with no steps would pass the loop below and count as offline.
        if (!plan || plan->steps.isEmpty())
            co_return false;
        for (const int surah : planSurahs(*plan)) {
            if (!co_await cache->has(plan->reciter, surah))
                co_return false;
        }
        co_return true;
    },
    ProviderOptions{AutoDispose, neverRetry}};

}  // namespace velu
