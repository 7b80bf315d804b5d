#pragma once

#include "core/location/location_result.h"
#include "core/state/errors.h"

#include <QObject>

#include <qcorotask.h>

#include <chrono>
#include <memory>

namespace velu {

// The permission state as the platform reports it.
enum class LocationPermission { denied, deniedForever, whileInUse, always };

enum class LocationAccuracy { medium, bestForNavigation };

// A live position feed; destroying it stops the feed.
class LocationFeed : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void positionReceived(const velu::LocationFix& fix);
    // A platform failure in the middle of the feed; later positions may still come.
    void failed(const QString& reason);
};

// The platform side of the location service: what the device knows and allows.
// Every operation may throw on a platform failure; the service turns that into a
// typed result.
class LocationFacility {
public:
    virtual ~LocationFacility() = default;
    virtual QCoro::Task<bool> isServiceEnabled() = 0;
    virtual QCoro::Task<LocationPermission> checkPermission() = 0;
    // Asks the user when the platform can; answers the state that results.
    virtual QCoro::Task<LocationPermission> requestPermission() = 0;
    // One position; throws LocationTimeout when none came within the limit.
    virtual QCoro::Task<LocationFix> currentPosition(LocationAccuracy accuracy, std::chrono::milliseconds limit) = 0;
    virtual std::unique_ptr<LocationFeed> positionFeed(LocationAccuracy accuracy) = 0;
};

class LocationTimeout : public Error {
public:
    LocationTimeout() : Error("no position within the time limit") {}
};

class LocationPlatformError : public Error {
public:
    using Error::Error;
};

// Qt Positioning: the system's default position source. Qt 6.4 has no permission
// API, so the permission is our own: granted while a source exists and has not
// reported an access error, denied forever once it has (only the system settings
// can change that).
class QtPositioningFacility final : public LocationFacility {
public:
    QCoro::Task<bool> isServiceEnabled() override;
    QCoro::Task<LocationPermission> checkPermission() override;
    QCoro::Task<LocationPermission> requestPermission() override;
    QCoro::Task<LocationFix> currentPosition(LocationAccuracy accuracy, std::chrono::milliseconds limit) override;
    std::unique_ptr<LocationFeed> positionFeed(LocationAccuracy accuracy) override;
};

}  // namespace velu
