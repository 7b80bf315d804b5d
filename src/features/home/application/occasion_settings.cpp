#include "features/home/application/occasion_settings.h"

#include "core/prefs/preference_store.h"
#include "features/home/domain/occasion.h"

namespace velu {

namespace {

const QString kSwitchKey = QStringLiteral("occasion_reminders");
const QString kDismissedKey = QStringLiteral("occasion_dismissed");

}  // namespace

bool OccasionRemindersController::build()
{
    return ref().watch(sharedPreferencesProvider)->getBool(kSwitchKey).value_or(true);
}

QCoro::Task<void> OccasionRemindersController::set(bool value)
{
    auto guard = keepAlive();
    const auto prefs = ref().read(sharedPreferencesProvider);
    setState(value);
    co_await prefs->setBool(kSwitchKey, value);
}

std::optional<QString> OccasionDismissedController::build()
{
    return ref().watch(sharedPreferencesProvider)->getString(kDismissedKey);
}

QCoro::Task<void> OccasionDismissedController::dismiss(QDate date)
{
    auto guard = keepAlive();
    const auto prefs = ref().read(sharedPreferencesProvider);
    const QString key = occasionDayKey(date);
    setState(key);
    co_await prefs->setString(kDismissedKey, key);
}

}  // namespace velu
