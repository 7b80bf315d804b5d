/*
 * Starts the re-planning of prayer, zikr and occasion reminders at the moments when their inputs
 * may have changed. The first frame starts all three, a resume repeats them after dropping stale
 * device values, and changes in the listened providers start just the plans they affect. Each
 * start reads its scheduler from the scope and hands the task to the background, so no handler
 * waits for it. Zikr planning at start-up comes after the presets, which themselves wait until
 * onboarding is no longer needed.
 */
#include "prayer_scheduler_binding.h"

#include "core/app/app_lifecycle.h"
#include "core/l10n/locale_controller.h"
#include "core/state/errors.h"
#include "core/state/scope_bound.h"
#include "core/time/device_zone.h"
#include "features/home/application/occasion_scheduler.h"
#include "features/home/application/occasion_settings.h"
#include "features/onboarding/application/onboarding.h"
#include "features/prayer_times/application/exact_alarms.h"
#include "features/prayer_times/application/place_controller.h"
#include "features/prayer_times/application/prayer_alerts.h"
#include "features/prayer_times/application/prayer_scheduler.h"
#include "features/prayer_times/application/prayer_settings_controller.h"
#include "features/prayer_times/application/prayer_widget_sync.h"
#include "features/zikr/application/zikr_defaults.h"
#include "features/zikr/application/zikr_scheduler.h"

#include <QTimer>
#include <QVBoxLayout>
#include <qcorotimer.h>

#include <chrono>
#include <exception>

namespace velu {

namespace {

// How often seeding the presets tries a file another program holds.
constexpr std::chrono::seconds kHeldRetry{1};

// Starting a piece reads providers, which may throw; nothing leaves an event handler.
template <class Fn>
void guarded(const QString& where, Fn&& fn)
{
    // Covers only what fn does before it returns; a task it has handed on fails outside this
    // block.
    try {
        fn();
    } catch (...) {
        reportUncaughtError(std::current_exception(), where);
    }
}

}  // namespace

PrayerSchedulerBinding::PrayerSchedulerBinding(Scope& scope, QWidget* child, QWidget* parent)
    : QWidget(parent), m_scope(scope), m_child(child), m_lifecycle(scope.read(appLifecycleProvider))
{
    setObjectName(QStringLiteral("prayerSchedulerBinding"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setChild(child);

    connect(m_lifecycle.get(), &AppLifecycle::resumed, this, &PrayerSchedulerBinding::resumed);
    // A first frame already seen will not be signalled to this new listener, so the work is queued
    // instead. Otherwise the connection drops after one signal, and either way the start-up work
    // runs once.
    if (m_lifecycle->firstFrameSeen())
        QTimer::singleShot(0, this, &PrayerSchedulerBinding::afterFirstFrame);
    else
        connect(m_lifecycle.get(), &AppLifecycle::firstFrame, this, &PrayerSchedulerBinding::afterFirstFrame,
                Qt::SingleShotConnection);

    // Listeners hear of changes only, not of the value they find.
    scope.listen(
        placeProvider, [this](const auto&, const auto&) { startPrayerReplan(); }, this);
    scope.listen(
        prayerSettingsProvider, [this](const auto&, const auto&) { startPrayerReplan(); }, this);
    // The alerts feed both plans, so one change restarts both.
    scope.listen(
        prayerAlertsProvider,
        [this](const auto&, const auto&) {
            startPrayerReplan();
            startOccasionReplan();
        },
        this);
    scope.listen(
        occasionRemindersProvider, [this](const auto&, const auto&) { startOccasionReplan(); }, this);
}

PrayerSchedulerBinding::~PrayerSchedulerBinding() = default;

void PrayerSchedulerBinding::setChild(QWidget* child)
{
    // A null child adds nothing, so the binding can be built before its content exists.
    if (!child)
        return;
    m_child = child;
    layout()->addWidget(child);
}

void PrayerSchedulerBinding::afterFirstFrame()
{
    startPrayerReplan();
    // Zikr planning is not started directly here: it follows the presets, so that it sees them.
    startPresetsAndZikrReplan();
    startOccasionReplan();
}

void PrayerSchedulerBinding::resumed()
{
    // The device may have moved to another zone or changed its permission meanwhile.
    m_scope.invalidate(exactAlarmsAllowedProvider);
    // Both invalidations come before the re-plans, which would otherwise read the values kept from
    // before the pause.
    m_scope.invalidate(deviceZoneProvider);
    startPrayerReplan();
    startZikrReplan();
    startOccasionReplan();
}

void PrayerSchedulerBinding::startPrayerReplan()
{
    guarded(QStringLiteral("prayer re-plan"), [this] {
        spawnBackground(m_scope.read(prayerSchedulerProvider)->replan(), QStringLiteral("prayer re-plan"));
    });
    // Guarded apart from the re-plan, so an exception while starting one does not keep the other
    // from starting.
    guarded(QStringLiteral("home-screen summary"), [this] {
        spawnBackground(m_scope.read(prayerWidgetSyncProvider)->sync(), QStringLiteral("home-screen summary"));
    });
}

void PrayerSchedulerBinding::startPresetsAndZikrReplan()
{
    guarded(QStringLiteral("zikr presets"), [this] {
        if (m_scope.read(needsOnboardingProvider)) {
            // A repeated call while onboarding is still needed must not add a second listener.
            if (m_awaitingFirstRun)
                return;
            m_awaitingFirstRun = true;
            m_firstRun = m_scope.listen(
                needsOnboardingProvider,
                [this](const bool&, const bool& needed) {
                    if (needed)
                        return;
                    // On the next turn: a listener hears of a change while the provider still builds.
                    QTimer::singleShot(0, this, [this] {
                        m_firstRun.cancel();
                        // Cleared before the call below, which would otherwise return early if
                        // onboarding were needed again. That call reads the provider afresh, so it
                        // either waits once more or goes on to the presets.
                        m_awaitingFirstRun = false;
                        startPresetsAndZikrReplan();
                    });
                },
                this);
            return;
        }
        // Resolved only after the onboarding check, so a language chosen during onboarding is the
        // one used for the presets.
        const AppLocale language =
            resolveLocale(m_scope.read(deviceLanguagesProvider), m_scope.read(localeControllerProvider));
        // Captures nothing and takes all it needs as parameters: those are copied into the
        // coroutine's frame, while captures would die with this local lambda at the first
        // suspension.
        auto run = [](QPointer<PrayerSchedulerBinding> self, AliveToken scope, std::shared_ptr<ZikrDefaults> defaults,
                      AppLocale language) -> QCoro::Task<void> {
            // Presets the closing scope cut short come with the next one; a
            // file another program holds is tried again until it lets go.
            for (;;) {
                // The exception is carried out of the handler because co_await is not allowed
                // inside a catch block.
                std::exception_ptr failure;
                try {
                    co_await quietOnceScopeGone(scope, defaults->ensure(language));
                } catch (...) {
                    failure = std::current_exception();
                }
                if (!failure)
                    break;
                // Only a file in use is tried again, with no limit on the tries; another failure
                // leaves the coroutine and ends the task.
                if (storeFailureCause(failure) != StoreError::Cause::inUse)
                    std::rethrow_exception(failure);
                co_await QCoro::sleepFor(kHeldRetry);
                // The binding or its scope may have gone during the second's wait, so both are
                // checked before another try.
                if (!self || !scope.alive())
                    co_return;
            }
            // Checked again because ensure() may also have suspended; with both alive, the zikr
            // plan now starts with the presets in place.
            if (self && scope.alive())
                self->startZikrReplan();
        };
        spawnBackground(run(this, m_scope.aliveToken(), m_scope.read(zikrDefaultsProvider), language),
                        QStringLiteral("zikr presets"));
    });
}

// Called on resume and after the presets. On resume it does not wait for a preset run still under
// way, which starts it again when done.
void PrayerSchedulerBinding::startZikrReplan()
{
    guarded(QStringLiteral("zikr re-plan"),
            [this] { spawnBackground(m_scope.read(zikrSchedulerProvider)->replan(), QStringLiteral("zikr re-plan")); });
}

void PrayerSchedulerBinding::startOccasionReplan()
{
    // Reading the provider and calling replan() both happen inside the guard, so a throw from
    // either is reported rather than reaching the event loop.
    guarded(QStringLiteral("occasion re-plan"), [this] {
        spawnBackground(m_scope.read(occasionSchedulerProvider)->replan(), QStringLiteral("occasion re-plan"));
    });
}

}  // namespace velu
