#include "core/reset/reset_app.h"

#include "app.h"
#include "core/notifications/app_notifications.h"
#include "core/prefs/preference_store.h"
#include "core/state/state.h"
#include "data/db/app_database.h"
#include "data/pictures/zikr_image_store.h"
#include "features/audio/application/plan_downloads.h"
#include "features/audio/application/plan_player.h"
#include "features/audio/application/recitation_controller.h"
#include "features/audio/data/audio_cache.h"
#include "features/duas/data/dua_image_store.h"
#include "features/home/application/occasion_scheduler.h"
#include "features/prayer_times/application/prayer_scheduler.h"
#include "features/quran/application/quran_activity.h"
#include "features/translations/application/pack_downloads.h"
#include "features/zikr/application/zikr_scheduler.h"

namespace velu {

namespace {

QString stepName(ResetStep step)
{
    switch (step) {
    case ResetStep::stopping:
        return QStringLiteral("stopping the work under way");
    case ResetStep::notifications:
        return QStringLiteral("cancelling the notifications");
    case ResetStep::database:
        return QStringLiteral("emptying the database");
    case ResetStep::files:
        return QStringLiteral("deleting the files");
    case ResetStep::preferences:
        return QStringLiteral("clearing the preferences");
    case ResetStep::lateNotifications:
        return QStringLiteral("cancelling the notifications scheduled during the erase");
    }
    return {};
}

// Planners of the scope that schedule on their own (re-plans on resume, on settings changes).
QList<std::shared_ptr<NotificationPlanner>> planners(Scope& scope)
{
    return {scope.read(prayerSchedulerProvider), scope.read(zikrSchedulerProvider),
            scope.read(occasionSchedulerProvider)};
}

QCoro::Task<void> emptyUserDatabase(AppDatabasePtr db)
{
    const QList<const TableObject*> tables = db->allTables();
    auto body = [&tables](Transaction& tx) -> QCoro::Task<void> {
        // Zeroes the deleted content instead of leaving it in free pages.
        co_await tx.customStatement(QStringLiteral("PRAGMA secure_delete = ON"));
        for (const TableObject* table : tables)
            co_await tx.deleteAll(*table);
    };
    co_await db->transaction(body);
}

// What the reset held, to resume when it fails.
struct Held {
    QList<std::shared_ptr<NotificationPlanner>> planners;
    std::shared_ptr<PackDownloads> packs;
    PlanDownloads* plans = nullptr;
    std::shared_ptr<QuranActivityTracker> meter;

    void resume()
    {
        for (const auto& planner : planners)
            planner->resume();
        if (packs)
            packs->resume();
        if (plans)
            plans->resume();
        if (meter)
            meter->resume();
    }
};

// Stops new work first, then awaits every writer: no download, save, meter or
// planner writes into what the later steps erase.
QCoro::Task<void> holdWriters(Scope& scope, Held& held)
{
    for (const auto& planner : planners(scope)) {
        held.planners.append(planner);
        co_await planner->hold();
    }
    held.packs = scope.read(packDownloadsProvider);
    co_await held.packs->cancelAll();
    held.plans = &scope.notifier(planDownloadsProvider);
    co_await held.plans->hold();
    held.meter = scope.read(quranActivityTrackerProvider);
    co_await held.meter->hold();
}

QCoro::Task<void> stopPlayback(Scope& scope)
{
    const RecitationState recitation = scope.read(recitationProvider);
    if (recitation.status != RecitationStatus::idle && recitation.surah)
        co_await scope.notifier(recitationProvider).stop();
    if (scope.read(planPlayerProvider).status != PlanStatus::idle)
        co_await scope.notifier(planPlayerProvider).stop();
}

QCoro::Task<void> deleteFiles(Scope& scope)
{
    co_await scope.read(audioCacheProvider)->clearAll();
    co_await scope.read(zikrImageStoreProvider)->clearAll();
    co_await scope.read(duaImageStoreProvider)->clearAll();
}

QCoro::Task<void> clearPreferences(Scope& scope)
{
    const PreferenceStorePtr prefs = scope.read(sharedPreferencesProvider);
    if (!co_await prefs->clear())
        throw StoreError("the preferences could not be cleared");
}

// Runs one step; its failure becomes the ResetError of that step.
QCoro::Task<void> step(ResetStep which, QCoro::Task<void> task)
{
    std::exception_ptr failure;
    try {
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        throw ResetError(which, describeError(failure));
}

// Each step waits; the application may close meanwhile and take the scope
// with it, and then the reset ends where it stands.
QCoro::Task<void> runReset(Scope& scope, Held& held, const AliveToken& alive)
{
    co_await step(ResetStep::stopping, stopPlayback(scope));
    if (!alive.alive())
        co_return;
    co_await step(ResetStep::stopping, holdWriters(scope, held));
    if (!alive.alive())
        co_return;
    const AppNotificationsPtr notifications = scope.read(appNotificationsProvider);
    co_await step(ResetStep::notifications, notifications->cancelAll());
    if (!alive.alive())
        co_return;
    co_await step(ResetStep::database, emptyUserDatabase(scope.read(appDatabaseProvider)));
    if (!alive.alive())
        co_return;
    co_await step(ResetStep::files, deleteFiles(scope));
    if (!alive.alive())
        co_return;
    co_await step(ResetStep::preferences, clearPreferences(scope));
    // Whatever was scheduled while the stores were erased goes too.
    co_await step(ResetStep::lateNotifications, notifications->cancelAll());
    if (!alive.alive())
        co_return;
    const RestartCallback restart = scope.read(appRestartProvider);
    restart();
}

}  // namespace

ResetError::ResetError(ResetStep step, const QString& cause)
    : Error("the reset stopped " + stepName(step).toStdString() + ": " + cause.toStdString()), m_step(step)
{
}

QCoro::Task<void> resetApp(Scope& scope)
{
    Held held;
    const AliveToken alive = scope.aliveToken();
    std::exception_ptr failure;
    try {
        co_await runReset(scope, held, alive);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // What was held belongs to the scope: with the scope gone, so is it.
        if (alive.alive())
            held.resume();
        std::rethrow_exception(failure);
    }
}

}  // namespace velu
