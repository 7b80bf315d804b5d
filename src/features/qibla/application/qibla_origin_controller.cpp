/*
 * Keeps one current origin that the latest event replaces whole: a place change through build(), a
 * streamed fix through follow(), or a single fix through useGps(), so no field of an earlier
 * source survives.
 */
#include "features/qibla/application/qibla_origin_controller.h"

#include "core/location/location_service.h"
#include "features/prayer_times/application/place_controller.h"

namespace velu {

std::optional<QiblaOrigin> QiblaOriginController::build()
{
    const std::optional<Place>& place = ref().watch(placeProvider);
    if (!place) {
        return std::nullopt;
    }
    return QiblaOrigin{place->lat, place->lng, std::nullopt, false, *place};
}

void QiblaOriginController::follow(const LocationFix& fix)
{
    setState(QiblaOrigin{fix.latitude, fix.longitude, fix.accuracy, true, std::nullopt});
}

QCoro::Task<LocationResult> QiblaOriginController::useGps()
{
    // Held across the co_await, because setState() needs this notifier after the fix arrives.
    const auto self = keepAlive();
    const std::shared_ptr<LocationService> service = ref().read(locationServiceProvider);
    const LocationResult result = co_await service->current();
    if (const auto* fix = std::get_if<LocationFix>(&result)) {
        setState(QiblaOrigin{fix->latitude, fix->longitude, fix->accuracy, false, std::nullopt});
    }
    co_return result;
}

}  // namespace velu
