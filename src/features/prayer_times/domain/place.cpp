/*
 * Converts a Place to and from its stored JSON text. Encoding writes every member; decoding checks
 * each member's type and gives no place at all when a required one is unusable, while the optional
 * ones fall back to defaults.
 */
#include "features/prayer_times/domain/place.h"

#include <nlohmann/json.hpp>

namespace velu {

namespace {

// The stored object, its members in the stored order.
nlohmann::ordered_json toJson(const Place& place)
{
    // The binding must name every member, so adding one to Place stops compilation here until it
    // is handled.
    const auto& [name, nameAr, country, lat, lng, tz, fromGps] = place;
    nlohmann::ordered_json json;
    json["name"] = name.toStdString();
    // A missing Arabic name is stored as null, which decodePlace reads as not a string and so as
    // none.
    json["nameAr"] = nameAr ? nlohmann::ordered_json(nameAr->toStdString()) : nlohmann::ordered_json(nullptr);
    json["country"] = country.toStdString();
    json["lat"] = lat;
    json["lng"] = lng;
    json["tz"] = tz.toStdString();
    json["fromGps"] = fromGps;
    return json;
}

}  // namespace

std::optional<Place> decodePlace(const std::optional<QString>& stored)
{
    if (!stored)
        return std::nullopt;
    // With exceptions off, malformed text gives a discarded value, tested next.
    const nlohmann::json json = nlohmann::json::parse(stored->toStdString(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    const auto text = [&](const char* key) -> std::optional<QString> {
        const auto it = json.find(key);
        if (it == json.end() || !it->is_string())
            return std::nullopt;
        return QString::fromStdString(it->get<std::string>());
    };
    const auto number = [&](const char* key) -> std::optional<double> {
        const auto it = json.find(key);
        // Integers pass too, so a stored 30 reads as 30.0.
        if (it == json.end() || !it->is_number())
            return std::nullopt;
        return it->get<double>();
    };
    const auto name = text("name");
    const auto country = text("country");
    const auto tz = text("tz");
    const auto lat = number("lat");
    const auto lng = number("lng");
    if (!name || !country || !tz || !lat || !lng)
        return std::nullopt;
    Place place;
    place.name = *name;
    place.country = *country;
    place.tz = *tz;
    place.lat = *lat;
    place.lng = *lng;
    // An empty text is dropped to keep Place's rule for nameAr.
    if (auto ar = text("nameAr"); ar && !ar->isEmpty())
        place.nameAr = *ar;
    const auto gps = json.find("fromGps");
    // Absent or not a boolean means false and does not reject the place.
    place.fromGps = gps != json.end() && gps->is_boolean() && gps->get<bool>();
    return place;
}

QString encodePlace(const Place& place)
{
    return QString::fromStdString(toJson(place).dump());
}

}  // namespace velu
