#pragma once

#include "features/prayer_times/domain/prayer.h"

#include <QMap>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace velu {

// The calculation methods offered to the user, in the order of the settings screen.
enum class CalcMethod {
    ummAlQura,
    muslimWorldLeague,
    egyptian,
    karachi,
    northAmerica,
    dubai,
    kuwait,
    qatar,
    singapore,
    turkey,
    tehran,
    moonSighting,
};
inline constexpr int kCalcMethodCount = 12;

enum class AsrMadhab { shafi, hanafi };
enum class HighLatRule { middleOfNight, seventhOfNight, twilightAngle };

// Bare names, as stored ("muslimWorldLeague", "hanafi", "twilightAngle").
QString calcMethodName(CalcMethod method);
QString asrMadhabName(AsrMadhab madhab);
QString highLatRuleName(HighLatRule rule);

// Text forms "CalcMethod.<name>", "AsrMadhab.<name>", "HighLatRule.<name>".
QString toString(CalcMethod method);
QString toString(AsrMadhab madhab);
QString toString(HighLatRule rule);

struct PrayerSettingsChanges;

// The user's calculation settings; replaced as a whole.
struct PrayerSettings {
    CalcMethod method = CalcMethod::ummAlQura;
    AsrMadhab madhab = AsrMadhab::shafi;
    HighLatRule highLat = HighLatRule::twilightAngle;
    // Minutes added to each prayer, -30..30; a prayer without an entry has 0.
    QMap<Prayer, int> offsetsMinutes;

    PrayerSettings copyWith(const PrayerSettingsChanges& changes) const;
    int offsetOf(Prayer prayer) const { return offsetsMinutes.value(prayer, 0); }

    nlohmann::ordered_json toJson() const;
    // Lenient: every member is read on its own and falls back to its default.
    static PrayerSettings fromJson(const nlohmann::json& object);

    friend bool operator==(const PrayerSettings&, const PrayerSettings&) = default;
};

struct PrayerSettingsChanges {
    std::optional<CalcMethod> method;
    std::optional<AsrMadhab> madhab;
    std::optional<HighLatRule> highLat;
    std::optional<QMap<Prayer, int>> offsetsMinutes;
};

// The stored text under "prayer_settings": absent, not JSON or not an object gives
// the default settings.
PrayerSettings decodePrayerSettings(const std::optional<QString>& stored);
QString encodePrayerSettings(const PrayerSettings& settings);

}  // namespace velu
