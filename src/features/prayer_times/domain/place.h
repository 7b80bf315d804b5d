#pragma once

#include <QString>

#include <optional>

namespace velu {

// The one location for which prayer times, qibla and home are computed.
struct Place {
    QString name;                   // as the city table gives it (shown in English)
    std::optional<QString> nameAr;  // never an empty text
    QString country;
    double lat = 0;        // degrees, north positive
    double lng = 0;        // degrees, east positive
    QString tz;            // IANA zone id: where times are computed and shown
    bool fromGps = false;  // lat/lng are then the device's own point

    friend bool operator==(const Place&, const Place&) = default;
};

// The stored text under "place": none when absent, not JSON, not an object or
// missing a required member.
std::optional<Place> decodePlace(const std::optional<QString>& stored);
QString encodePlace(const Place& place);

}  // namespace velu
