#include "features/prayer_times/domain/prayer_settings.h"

#include <algorithm>
#include <array>

namespace velu {

namespace {

constexpr std::array<const char*, kCalcMethodCount> kMethodNames = {
    "ummAlQura", "muslimWorldLeague", "egyptian", "karachi", "northAmerica", "dubai", "kuwait",
    "qatar",     "singapore",         "turkey",   "tehran",  "moonSighting",
};
constexpr std::array<const char*, 2> kMadhabNames = {"shafi", "hanafi"};
constexpr std::array<const char*, 3> kRuleNames = {"middleOfNight", "seventhOfNight", "twilightAngle"};

template <typename E, std::size_t N>
E enumMember(const nlohmann::json& object, const char* key, const std::array<const char*, N>& names, E fallback)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return fallback;
    const std::string& value = it->template get_ref<const std::string&>();
    for (std::size_t i = 0; i < N; ++i) {
        if (value == names[i])
            return static_cast<E>(i);
    }
    return fallback;
}

}  // namespace

QString calcMethodName(CalcMethod method)
{
    return QLatin1String(kMethodNames[static_cast<std::size_t>(method)]);
}

QString asrMadhabName(AsrMadhab madhab)
{
    return QLatin1String(kMadhabNames[static_cast<std::size_t>(madhab)]);
}

QString highLatRuleName(HighLatRule rule)
{
    return QLatin1String(kRuleNames[static_cast<std::size_t>(rule)]);
}

QString toString(CalcMethod method)
{
    return QStringLiteral("CalcMethod.") + calcMethodName(method);
}

QString toString(AsrMadhab madhab)
{
    return QStringLiteral("AsrMadhab.") + asrMadhabName(madhab);
}

QString toString(HighLatRule rule)
{
    return QStringLiteral("HighLatRule.") + highLatRuleName(rule);
}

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

nlohmann::ordered_json PrayerSettings::toJson() const
{
    nlohmann::ordered_json offsets = nlohmann::ordered_json::object();
    for (auto it = offsetsMinutes.cbegin(); it != offsetsMinutes.cend(); ++it)
        offsets[prayerKey(it.key()).toStdString()] = it.value();
    nlohmann::ordered_json json;
    json["method"] = calcMethodName(method).toStdString();
    json["madhab"] = asrMadhabName(madhab).toStdString();
    json["highLat"] = highLatRuleName(highLat).toStdString();
    json["offsets"] = std::move(offsets);
    return json;
}

PrayerSettings PrayerSettings::fromJson(const nlohmann::json& object)
{
    PrayerSettings settings;
    if (!object.is_object())
        return settings;
    settings.method = enumMember(object, "method", kMethodNames, CalcMethod::ummAlQura);
    settings.madhab = enumMember(object, "madhab", kMadhabNames, AsrMadhab::shafi);
    settings.highLat = enumMember(object, "highLat", kRuleNames, HighLatRule::twilightAngle);
    const auto offsets = object.find("offsets");
    if (offsets != object.end() && offsets->is_object()) {
        for (auto it = offsets->begin(); it != offsets->end(); ++it) {
            const auto prayer = prayerFromKey(QString::fromStdString(it.key()));
            // is_number_integer is false for 2.5 and for 2.0 written as a float.
            if (!prayer || !it->is_number_integer())
                continue;
            const std::int64_t value =
                it->is_number_unsigned()
                    ? static_cast<std::int64_t>(std::min<std::uint64_t>(it->get<std::uint64_t>(), 30))
                    : it->get<std::int64_t>();
            settings.offsetsMinutes.insert(*prayer, static_cast<int>(std::clamp<std::int64_t>(value, -30, 30)));
        }
    }
    return settings;
}

PrayerSettings decodePrayerSettings(const std::optional<QString>& stored)
{
    if (!stored)
        return {};
    const nlohmann::json json = nlohmann::json::parse(stored->toStdString(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_object())
        return {};
    return PrayerSettings::fromJson(json);
}

QString encodePrayerSettings(const PrayerSettings& settings)
{
    return QString::fromStdString(settings.toJson().dump());
}

}  // namespace velu
