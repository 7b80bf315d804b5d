/*
 * Keeps the chosen place in the preference store, reading it in build() and publishing then
 * writing it in set().
 */
#include "features/prayer_times/application/place_controller.h"

#include "core/prefs/preference_store.h"

namespace velu {

namespace {
const QString kKey = QStringLiteral("place");
}  // namespace

std::optional<Place> PlaceController::build()
{
    return decodePlace(ref().watch(sharedPreferencesProvider)->getString(kKey));
}

QCoro::Task<void> PlaceController::set(Place place)
{
    auto guard = keepAlive();
    auto prefs = ref().read(sharedPreferencesProvider);
    // Encoded before the next line moves `place` into the state and leaves it unusable.
    const QString encoded = encodePlace(place);
    setState(std::move(place));
    co_await prefs->setString(kKey, encoded);
}

}  // namespace velu
