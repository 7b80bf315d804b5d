/*
 * Carries a counting session from its stored or fresh start through taps and pauses to its
 * recorded completion. build() gives the first state, and the other methods take it from view(),
 * compute the next ZikrSession and publish it with setData() before they wait for the store.
 * Methods that wait hold keepAlive(), so leaving the screen does not drop the provider in the
 * middle of a save. An unfinished session lives in the store; a finished one becomes a completion
 * in the repository and is cleared from the store.
 */
#include "features/zikr/application/session_controller.h"

#include "core/haptics/counter_settings.h"
#include "core/haptics/haptics.h"
#include "core/sounds/chimes.h"
#include "core/time/clock_provider.h"
#include "features/zikr/application/zikr_scheduler.h"
#include "features/zikr/data/session_store.h"
#include "features/zikr/data/zikr_repository.h"

namespace velu {

namespace {

constexpr int kMilestone = 33;

// Feedback is never waited for and its failures never reach the counting.
QCoro::Task<void> quietly(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

// A stored session counts only while it fits the zikr's current items: same
// signature and targets, counters within range, not finished.
bool resumable(const ZikrSession& stored, const QList<ZikrItem>& items)
{
    // Targets are compared in item order, so a changed repeat makes the stored session unusable.
    QList<int> targets;
    for (const ZikrItem& item : items)
        targets << item.repeat;
    return stored.matches(items) && stored.repeats == targets && stored.isConsistent() && !stored.complete();
}

}  // namespace

const NotifierProviderFamily<SessionController, qint64> sessionControllerProvider{
    "sessionControllerProvider", [](const qint64& id) { return std::make_shared<SessionController>(id); }, AutoDispose};

// Returns null when the controller is dropped, the state has no value yet, or the zikr is missing
// or empty. The pointer leads into the published state, so it must not be used after setData() or
// a wait.
const SessionView* SessionController::view() const
{
    if (!mounted())
        return nullptr;
    const std::optional<SessionView>* value = state().valueOrNull();
    return value && *value ? &**value : nullptr;
}

UtcInstant SessionController::now()
{
    return toUtcInstant(ref().read(clockProvider)().toUTC());
}

QCoro::Task<std::optional<SessionView>> SessionController::build()
{
    auto keep = keepAlive();
    const qint64 id = m_id;
    const ZikrRepositoryPtr repository = ref().read(zikrRepositoryProvider);
    const SessionStorePtr store = ref().read(sessionStoreProvider);
    const std::optional<Zikr> zikr = co_await repository->get(id);
    if (!zikr || zikr->items.isEmpty())
        co_return std::nullopt;
    const UtcInstant at = now();
    const std::optional<ZikrSession> stored = store->load(id);
    if (stored && resumable(*stored, zikr->items))
        co_return SessionView{*zikr, stored->resume(at)};
    // A session that no longer fits is removed, so the next visit does not find it again.
    if (stored)
        co_await store->clear(id);
    co_return SessionView{*zikr, ZikrSession::start(zikr->items, at, id)};
}

QCoro::Task<void> SessionController::tap()
{
    auto keep = keepAlive();
    const SessionView* current = view();
    if (!current || current->session.complete())
        co_return;
    // One instant serves both the tap and the completion recorded below, so the two agree.
    const UtcInstant at = now();
    const ZikrSession::Tap step = current->session.tap(at);
    // Copied first, because setData() replaces the state that current points into.
    const Zikr zikr = current->zikr;
    setData(SessionView{zikr, step.session});

    const CounterSettings settings = ref().read(counterSettingsProvider);
    const std::shared_ptr<Haptics> haptics = ref().read(hapticsProvider);
    const std::shared_ptr<Chimes> chimes = ref().read(chimesProvider);
    if (step.event == ZikrEvent::count) {
        // Counts 33, 66 and 99 of an item give the stronger pulse. A tap that completes something
        // takes the other branch, whatever its number.
        const bool milestone = settings.milestone && step.session.count % kMilestone == 0;
        spawn(quietly(haptics->play(milestone ? HapticKind::milestone : HapticKind::tap)), QStringLiteral("haptics"));
    } else {
        spawn(quietly(haptics->play(HapticKind::complete)), QStringLiteral("haptics"));
        if (settings.chime)
            spawn(quietly(chimes->play(step.event == ZikrEvent::itemComplete ? ChimeKind::item : ChimeKind::done)),
                  QStringLiteral("chimes"));
    }

    const SessionStorePtr store = ref().read(sessionStoreProvider);
    // The whole session is saved after each tap that does not finish it, so at most the tap being
    // saved can be lost.
    if (step.event != ZikrEvent::sessionComplete) {
        co_await store->save(step.session);
        co_return;
    }
    const ZikrRepositoryPtr repository = ref().read(zikrRepositoryProvider);
    // Read before the waits: the controller may be dropped meanwhile.
    const std::shared_ptr<ZikrScheduler> scheduler = ref().read(zikrSchedulerProvider);
    // The completion is recorded before the store is cleared: if recording fails, the session
    // saved by the previous tap is still there. The re-plan comes last so that it can take the
    // completion into account.
    co_await repository->addCompletion(m_id, toQDateTime(at));
    co_await store->clear(m_id);
    spawn(scheduler->replan(), QStringLiteral("zikr re-plan"));
}

QCoro::Task<void> SessionController::pause()
{
    auto keep = keepAlive();
    const SessionView* current = view();
    if (!current || current->session.complete())
        co_return;
    const ZikrSession paused = current->session.pause(now());
    // The paused state is published before the save, so the screen does not wait for the store.
    setData(SessionView{current->zikr, paused});
    const SessionStorePtr store = ref().read(sessionStoreProvider);
    co_await store->save(paused);
}

// Changes only the published state; the store gets it with the next tap or pause.
void SessionController::resume()
{
    const SessionView* current = view();
    if (!current || current->session.complete())
        return;
    setData(SessionView{current->zikr, current->session.resume(now())});
}

// Unlike tap(), pause() and resume(), this accepts a completed session, so a finished zikr can be
// counted again from the start.
QCoro::Task<void> SessionController::restart()
{
    const SessionView* current = view();
    if (!current)
        co_return;
    setData(SessionView{current->zikr, ZikrSession::start(current->zikr.items, now(), m_id)});
}

}  // namespace velu
