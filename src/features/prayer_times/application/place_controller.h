#pragma once

#include "core/prefs/stored_value.h"
#include "features/prayer_times/domain/place.h"

#include <optional>

namespace velu {

struct PlaceSpec {
    using Value = std::optional<Place>;
    using Stored = QString;
    static QString key() { return QStringLiteral("place"); }
    static Value decode(const std::optional<QString>& stored) { return decodePlace(stored); }
    static std::optional<QString> encode(const Value& place)
    {
        return place ? std::optional<QString>(encodePlace(*place)) : std::nullopt;
    }
    static constexpr WriteOrder order = WriteOrder::publishThenWrite;
};

// The chosen place, stored as JSON under "place"; none until one is chosen. There
// is no removal: only the data reset clears the store.
class PlaceController : public StoredValue<PlaceSpec> {};

inline const NotifierProvider<PlaceController> placeProvider{"placeProvider"};

}  // namespace velu
