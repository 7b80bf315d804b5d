#pragma once

#include "core/location/location_result.h"
#include "core/state/state.h"
#include "features/qibla/domain/qibla_target.h"

#include <optional>

namespace velu {

// Which point the qibla is measured from: the saved place until a device fix
// replaces it; choosing (or clearing) a place resets to the place. Lives as
// long as the scope, so a fix taken on the qibla screen outlasts the screen.
class QiblaOriginController : public Notifier<std::optional<QiblaOrigin>> {
public:
    std::optional<QiblaOrigin> build() override;
    // Follows a fix of the live position stream.
    void follow(const LocationFix& fix);
    // Takes one device position; a denial or failure keeps the origin. The
    // result goes back to the caller in every case.
    QCoro::Task<LocationResult> useGps();
};

inline const NotifierProvider<QiblaOriginController> qiblaOriginProvider{"qiblaOriginProvider"};

}  // namespace velu
