#pragma once

#include "core/location/location_facility.h"
#include "core/location/location_result.h"
#include "core/state/state.h"

#include <memory>

namespace velu {

// A live stream of positions; destroying it ends the stream. Platform failures on
// the way are dropped, so the listener only ever sees positions.
class LocationWatch : public QObject {
    Q_OBJECT
public:
    explicit LocationWatch(std::unique_ptr<LocationFeed> feed, QObject* parent = nullptr);
    ~LocationWatch() override;

Q_SIGNALS:
    void fixReceived(const velu::LocationFix& fix);

private:
    std::unique_ptr<LocationFeed> m_feed;
};

// The device's position. Holds no state between calls; platform failures never
// reach the caller: they become LocationUnavailable, false or a dropped error.
class LocationService {
public:
    virtual ~LocationService() = default;
    // One position, asking the user once when the permission was denied but may
    // be asked again.
    virtual QCoro::Task<LocationResult> current() = 0;
    // Whether the position may be read without asking; never asks.
    virtual QCoro::Task<bool> hasPermission() = 0;
    // Positions as they come, at the best accuracy; never checks or asks.
    virtual std::unique_ptr<LocationWatch> watch() = 0;
};

class PlatformLocationService final : public LocationService {
public:
    // The facility defaults to Qt Positioning.
    explicit PlatformLocationService(std::shared_ptr<LocationFacility> facility = nullptr);

    QCoro::Task<LocationResult> current() override;
    QCoro::Task<bool> hasPermission() override;
    std::unique_ptr<LocationWatch> watch() override;

    static constexpr std::chrono::milliseconds kTimeLimit{20000};

private:
    std::shared_ptr<LocationFacility> m_facility;
};

inline const Provider<std::shared_ptr<LocationService>> locationServiceProvider{
    "locationServiceProvider",
    [](Ref&) -> std::shared_ptr<LocationService> { return std::make_shared<PlatformLocationService>(); }};

}  // namespace velu
