#include "core/reset/reset_app.h"

#include "app.h"
#include "core/notifications/app_notifications.h"
#include "core/prefs/preference_store.h"
#include "core/state/state.h"
#include "data/db/app_database.h"
#include "data/pictures/zikr_image_store.h"
#include "features/audio/application/plan_player.h"
#include "features/audio/application/recitation_controller.h"
#include "features/audio/data/audio_cache.h"
#include "features/duas/data/dua_image_store.h"
#include "features/home/application/occasion_scheduler.h"
#include "features/prayer_times/application/prayer_scheduler.h"
#include "features/translations/application/pack_downloads.h"
#include "features/zikr/application/zikr_scheduler.h"

#include <stdexcept>

namespace velu {

namespace {

// Planners of the scope that schedule on their own (re-plans on resume, on settings changes).
QList<std::shared_ptr<NotificationPlanner>> planners(Scope& scope)
{
    return {scope.read(prayerSchedulerProvider), scope.read(zikrSchedulerProvider), scope.read(occasionSchedulerProvider)};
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

QCoro::Task<void> runReset(Scope& scope, QList<std::shared_ptr<NotificationPlanner>>& held)
{
    const RecitationState recitation = scope.read(recitationProvider);
    if (recitation.status != RecitationStatus::idle && recitation.surah)
        co_await scope.notifier(recitationProvider).stop();
    if (scope.read(planPlayerProvider).status != PlanStatus::idle)
        co_await scope.notifier(planPlayerProvider).stop();

    for (const auto& planner : planners(scope)) {
        held.append(planner);
        co_await planner->hold();
    }
    co_await scope.read(packDownloadsProvider)->cancelAll();

    const AppNotificationsPtr notifications = scope.read(appNotificationsProvider);
    co_await notifications->cancelAll();

    co_await emptyUserDatabase(scope.read(appDatabaseProvider));

    co_await scope.read(audioCacheProvider)->clearAll();
    co_await scope.read(zikrImageStoreProvider)->clearAll();
    co_await scope.read(duaImageStoreProvider)->clearAll();

    const PreferenceStorePtr prefs = scope.read(sharedPreferencesProvider);
    if (!co_await prefs->clear())
        throw std::runtime_error("the preferences could not be cleared");

    // Whatever was scheduled while the stores were erased goes too.
    co_await notifications->cancelAll();
    const RestartCallback restart = scope.read(appRestartProvider);
    restart();
}

}  // namespace

QCoro::Task<void> resetApp(Scope& scope)
{
    QList<std::shared_ptr<NotificationPlanner>> held;
    std::exception_ptr failure;
    try {
        co_await runReset(scope, held);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        for (const auto& planner : held)
            planner->resume();
        std::rethrow_exception(failure);
    }
}

}  // namespace velu
