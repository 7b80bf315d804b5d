/*
 * Turns the platform's location answers into typed results that callers can handle without
 * exceptions. A single request checks in turn that the service is on, that access is allowed and
 * that a position arrives, and stops at the first step that fails. Continuous watching wraps a
 * platform feed, passing on its fixes and only logging its errors.
 */
#include "core/location/location_service.h"

#include <QLoggingCategory>

namespace velu {

namespace {
Q_LOGGING_CATEGORY(lcLocation, "velu.location")
}  // namespace

LocationWatch::LocationWatch(std::unique_ptr<LocationFeed> feed, QObject* parent)
    : QObject(parent), m_feed(std::move(feed))
{
    connect(m_feed.get(), &LocationFeed::positionReceived, this, &LocationWatch::fixReceived);
    // An error does not end the watch, as later positions may still come.
    connect(m_feed.get(), &LocationFeed::failed, this,
            [](const QString& reason) { qCDebug(lcLocation) << "position stream error dropped:" << reason; });
}

LocationWatch::~LocationWatch() = default;

PlatformLocationService::PlatformLocationService(std::shared_ptr<LocationFacility> facility)
    : m_facility(facility ? std::move(facility) : std::make_shared<QtPositioningFacility>())
{
}

QCoro::Task<LocationResult> PlatformLocationService::current()
{
    // The coroutine holds its own share of the facility, which stays alive across each suspension
    // even if the service is destroyed meanwhile.
    auto facility = m_facility;
    try {
        if (!co_await facility->isServiceEnabled())
            co_return kLocationUnavailable;
        LocationPermission permission = co_await facility->checkPermission();
        // Only a plain denial leads to a request; a permanent one is reported without asking
        // again.
        if (permission == LocationPermission::denied)
            permission = co_await facility->requestPermission();
        switch (permission) {
        case LocationPermission::denied:
            co_return kLocationDenied;
        case LocationPermission::deniedForever:
            co_return kLocationDeniedForever;
        case LocationPermission::whileInUse:
        case LocationPermission::always:
            break;
        }
        co_return co_await facility->currentPosition(LocationAccuracy::medium, kTimeLimit);
    } catch (const std::exception& e) {
        // A timeout and a platform failure both end here and become "unavailable"; the difference
        // survives only in the log.
        qCInfo(lcLocation) << "no position:" << e.what();
    }
    co_return kLocationUnavailable;
}

// Never asks the user. A failed check or a disabled service counts as no permission.
QCoro::Task<bool> PlatformLocationService::hasPermission()
{
    auto facility = m_facility;
    try {
        if (!co_await facility->isServiceEnabled())
            co_return false;
        const LocationPermission permission = co_await facility->checkPermission();
        co_return permission == LocationPermission::whileInUse || permission == LocationPermission::always;
    } catch (const std::exception& e) {
        qCInfo(lcLocation) << "permission check failed:" << e.what();
    }
    co_return false;
}

// Does not check service or permission first; a caller that needs to know asks hasPermission.
std::unique_ptr<LocationWatch> PlatformLocationService::watch()
{
    return std::make_unique<LocationWatch>(m_facility->positionFeed(LocationAccuracy::bestForNavigation));
}

}  // namespace velu
