/*
 * Turns the calculation settings into JSON text and back. Encoding builds an ordered object and
 * dumps it; decoding parses without exceptions, starts from the defaults and overwrites one member
 * at a time, so a damaged member costs only its own value. Both directions go through the same
 * name tables, which keeps every written name readable.
 */
#include "features/prayer_times/domain/prayer_settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

namespace velu {

namespace {

// Ties an enum value to its name on disk. The tables hold string literals, so the pointers stay
// valid for the whole run.
template <typename E>
struct Stored {
    E value;
    const char* name;
};

// The stored names predate the astronomy's own; files on disk rely on them.
constexpr std::array<Stored<CalculationMethod>, 12> kMethodNames = {{
    {CalculationMethod::umm_al_qura, "ummAlQura"},
    {CalculationMethod::muslim_world_league, "muslimWorldLeague"},
    {CalculationMethod::egyptian, "egyptian"},
    {CalculationMethod::karachi, "karachi"},
    {CalculationMethod::north_america, "northAmerica"},
    {CalculationMethod::dubai, "dubai"},
    {CalculationMethod::kuwait, "kuwait"},
    {CalculationMethod::qatar, "qatar"},
    {CalculationMethod::singapore, "singapore"},
    {CalculationMethod::turkey, "turkey"},
    {CalculationMethod::tehran, "tehran"},
    {CalculationMethod::moon_sighting_committee, "moonSighting"},
}};
constexpr std::array<Stored<Madhab>, 2> kMadhabNames = {{{Madhab::shafi, "shafi"}, {Madhab::hanafi, "hanafi"}}};
constexpr std::array<Stored<HighLatitudeRule>, 3> kRuleNames = {{
    {HighLatitudeRule::middle_of_the_night, "middleOfNight"},
    {HighLatitudeRule::seventh_of_the_night, "seventhOfNight"},
    {HighLatitudeRule::twilight_angle, "twilightAngle"},
}};

// Linear search by value. The order of a table matters: its first entry is what a value missing
// from the table is written as.
template <typename E, std::size_t N>
QString nameOf(E value, const std::array<Stored<E>, N>& names)
{
    for (const Stored<E>& entry : names) {
        if (entry.value == value)
            return QLatin1String(entry.name);
    }
    // Not offered (the method `other`): stored as the default, as it reads back.
    return QLatin1String(names.front().name);
}

// The reverse of nameOf(). A missing key, a member that is not a string and an unknown name all
// give `fallback`. The comparison is exact: "hanafi" is found, "Hanafi" is not.
template <typename E, std::size_t N>
E enumMember(const nlohmann::json& object, const char* key, const std::array<Stored<E>, N>& names, E fallback)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return fallback;
    // get_ref throws on another type, so the is_string test above has to come first.
    const std::string& value = it->template get_ref<const std::string&>();
    for (const Stored<E>& entry : names) {
        if (value == entry.name)
            return entry.value;
    }
    return fallback;
}

// The stored object, its members in the stored order.
nlohmann::ordered_json toJson(const PrayerSettings& settings)
{
    // The binding must name every field in declaration order, so a field added to PrayerSettings
    // stops this from compiling until it is handled here.
    const auto& [method, madhab, highLat, offsetsMinutes] = settings;
    // Made an object explicitly: a default-constructed value is null, and settings without offsets
    // would then be written as null instead of {}.
    nlohmann::ordered_json offsets = nlohmann::ordered_json::object();
    for (auto it = offsetsMinutes.cbegin(); it != offsetsMinutes.cend(); ++it)
        offsets[prayerKey(it.key()).toStdString()] = it.value();
    nlohmann::ordered_json json;
    json["method"] = storedName(method).toStdString();
    json["madhab"] = storedName(madhab).toStdString();
    json["highLat"] = storedName(highLat).toStdString();
    json["offsets"] = std::move(offsets);
    return json;
}

// Lenient: every member is read on its own and falls back to its default.
PrayerSettings fromJson(const nlohmann::json& object)
{
    PrayerSettings settings;
    if (!object.is_object())
        return settings;
    settings.method = enumMember(object, "method", kMethodNames, settings.method);
    settings.madhab = enumMember(object, "madhab", kMadhabNames, settings.madhab);
    settings.highLat = enumMember(object, "highLat", kRuleNames, settings.highLat);
    const auto offsets = object.find("offsets");
    if (offsets != object.end() && offsets->is_object()) {
        for (auto it = offsets->begin(); it != offsets->end(); ++it) {
            const auto prayer = prayerFromKey(QString::fromStdString(it.key()));
            // is_number_integer is false for 2.5 and for 2.0 written as a float.
            if (!prayer || !it->is_number_integer())
                continue;
            // Large unsigned numbers are capped before the cast; 18446744073709551615 would
            // otherwise turn into -1 instead of ending up as 30.
            const std::int64_t value =
                it->is_number_unsigned()
                    ? static_cast<std::int64_t>(std::min<std::uint64_t>(it->get<std::uint64_t>(), 30))
                    : it->get<std::int64_t>();
            // Values out of range are limited, not dropped: 45 is kept as 30 and -45 as -30.
            settings.offsetsMinutes.insert(*prayer, static_cast<int>(std::clamp<std::int64_t>(value, -30, 30)));
        }
    }
    return settings;
}

}  // namespace

QString storedName(CalculationMethod method)
{
    return nameOf(method, kMethodNames);
}

QString storedName(Madhab madhab)
{
    return nameOf(madhab, kMadhabNames);
}

QString storedName(HighLatitudeRule rule)
{
    return nameOf(rule, kRuleNames);
}

// Members left empty in `changes` keep their current value. The offsets are replaced as one map,
// so a caller changing one prayer must pass the others too, and an empty map clears them all.
PrayerSettings PrayerSettings::copyWith(const PrayerSettingsChanges& changes) const
{
    PrayerSettings next = *this;
    if (changes.method)
        next.method = *changes.method;
    if (changes.madhab)
        next.madhab = *changes.madhab;
    if (changes.highLat)
        next.highLat = *changes.highLat;
    if (changes.offsetsMinutes)
        next.offsetsMinutes = *changes.offsetsMinutes;
    return next;
}

PrayerSettings decodePrayerSettings(const std::optional<QString>& stored)
{
    if (!stored)
        return {};
    // With exceptions off, text that fails to parse comes back as a discarded value, which the
    // next test turns into the defaults.
    const nlohmann::json json = nlohmann::json::parse(stored->toStdString(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_object())
        return {};
    return fromJson(json);
}

// Default settings give the single line
// {"method":"ummAlQura","madhab":"shafi","highLat":"twilightAngle","offsets":{}}.
QString encodePrayerSettings(const PrayerSettings& settings)
{
    return QString::fromStdString(toJson(settings).dump());
}

}  // namespace velu
