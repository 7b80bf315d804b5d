/*
 * Reads the stored theme choice when the state is built, and writes a new one before showing it.
 */
#include "core/theme/theme_controller.h"

#include "core/prefs/preference_store.h"

#include <stdexcept>

namespace velu {
namespace {
const QString kThemeKey = QStringLiteral("theme");
}

ThemeChoice ThemeController::build()
{
    // Read, not watched: the choice lives for the scope and changes only through set().
    const auto& prefs = ref().read(sharedPreferencesProvider);
    const auto stored = prefs->getString(kThemeKey);
    // Both a missing entry and a name that no choice has give beige.
    return stored ? themeChoiceFromName(*stored).value_or(ThemeChoice::beige) : ThemeChoice::beige;
}

QCoro::Task<void> ThemeController::set(ThemeChoice choice)
{
    auto guard = keepAlive();
    auto prefs = ref().read(sharedPreferencesProvider);
    const bool written = co_await prefs->setString(kThemeKey, themeChoiceName(choice));
    if (!written)
        throw std::runtime_error("the theme choice could not be saved");
    // The write can suspend this coroutine, so whether the controller is still mounted is checked
    // only afterwards.
    if (mounted())
        setState(choice);
}

}  // namespace velu
