#pragma once

#include "core/state/state.h"
#include "features/prayer_times/domain/place.h"

#include <optional>

namespace velu {

// The chosen place, stored as JSON under "place"; none until one is chosen. There
// is no removal: only the data reset clears the store.
class PlaceController : public Notifier<std::optional<Place>> {
public:
    std::optional<Place> build() override;
    // Publishes first, then writes and waits for the write.
    QCoro::Task<void> set(Place place);
};

inline const NotifierProvider<PlaceController> placeProvider{"placeProvider"};

}  // namespace velu
