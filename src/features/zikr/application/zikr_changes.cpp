#include "features/zikr/application/zikr_changes.h"

#include "core/state/scope_bound.h"
#include "data/pictures/zikr_image_store.h"
#include "features/zikr/application/zikr_scheduler.h"
#include "features/zikr/data/zikr_repository.h"

namespace velu {

namespace {

// The services a change sets going, read before its write: the scope may go
// with a reset while the write waits.
struct ZikrChangeServices {
    explicit ZikrChangeServices(Scope& scope)
        : alive(scope.aliveToken())
        , repository(scope.read(zikrRepositoryProvider))
        , pictures(scope.read(zikrImageStoreProvider))
        , scheduler(scope.read(zikrSchedulerProvider))
    {
    }

    AliveToken alive;
    ZikrRepositoryPtr repository;
    ZikrImageStorePtr pictures;
    std::shared_ptr<ZikrScheduler> scheduler;
};

QCoro::Task<void> pruneZikrPictures(ZikrRepositoryPtr repository, ZikrImageStorePtr pictures)
{
    QSet<QString> used = co_await repository->usedImagePaths();
    co_await pictures->prune(std::move(used));
}

void followZikrChange(const ZikrChangeServices& services, bool prune)
{
    if (!services.alive)
        return;
    if (prune)
        spawnBackground(pruneZikrPictures(services.repository, services.pictures),
                        QStringLiteral("zikr picture prune"));
    spawnBackground(services.scheduler->replan(), QStringLiteral("zikr re-plan"));
}

}  // namespace

QCoro::Task<qint64> saveZikr(Scope& scope, Zikr zikr)
{
    const ZikrChangeServices services(scope);
    const qint64 id = co_await services.repository->save(std::move(zikr));
    followZikrChange(services, false);
    co_return id;
}

QCoro::Task<void> removeZikr(Scope& scope, qint64 id)
{
    const ZikrChangeServices services(scope);
    // A delete still waiting when the window closed needs no word: its page went too.
    co_await quietOnceScopeGone(services.alive, services.repository->remove(id));
    followZikrChange(services, true);
}

}  // namespace velu
