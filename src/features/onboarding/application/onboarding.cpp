/*
 * Works out whether the first-run pages are due and where that sends a location.
 * needsOnboardingProvider derives the answer from the saved flag and place,
 * onboardingListenableProvider copies each change into one lasting object that signals it, and
 * firstRunRedirect() turns the answer and a location into a redirect or none.
 */
#include "features/onboarding/application/onboarding.h"

#include "core/router/location.h"
#include "core/router/locations.h"
#include "features/prayer_times/application/place_controller.h"

namespace velu {

const Provider<bool> needsOnboardingProvider{"needsOnboardingProvider", [](Ref& ref) {
                                                 // Once the flag is true the place is not watched, so
                                                 // changing it no longer recomputes this.
                                                 if (ref.watch(onboardedProvider))
                                                     return false;
                                                 return !ref.watch(placeProvider).has_value();
                                             }};

void ListenableBool::setValue(bool value)
{
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT changed(value);
}

const Provider<std::shared_ptr<ListenableBool>> onboardingListenableProvider{
    "onboardingListenableProvider", [](Ref& ref) {
        auto value = std::make_shared<ListenableBool>(ref.read(needsOnboardingProvider));
        // The listener holds the object weakly, so it does not keep it alive by itself.
        std::weak_ptr<ListenableBool> weak = value;
        ref.listen(needsOnboardingProvider, [weak](const bool&, const bool& next) {
            if (auto v = weak.lock())
                v->setValue(next);
        });
        return value;
    }};

std::optional<QString> firstRunRedirect(const QString& location, bool needed)
{
    const auto parsed = Location::parse(location);
    // A location that does not parse is cut at its query: "/welcome?a=1" still compares as
    // "/welcome".
    const QString path = parsed ? parsed->path() : location.section(QLatin1Char('?'), 0, 0);
    const QString welcome = location::welcome();
    if (needed && path != welcome && !path.startsWith(location::prayerPlace()))
        return welcome;
    if (!needed && path == welcome)
        return location::home();
    return std::nullopt;
}

}  // namespace velu
