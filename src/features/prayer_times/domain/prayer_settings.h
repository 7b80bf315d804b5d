#pragma once

#include "features/prayer_times/astronomy/calculation_method.h"
#include "features/prayer_times/astronomy/high_latitude_rule.h"
#include "features/prayer_times/astronomy/madhab.h"
#include "features/prayer_times/domain/prayer.h"

#include <QMap>
#include <QString>

#include <array>
#include <optional>

namespace velu {

// The settings choose among the astronomy's own methods and rules.
using astronomy::CalculationMethod;
using astronomy::HighLatitudeRule;
using astronomy::Madhab;

// The calculation methods offered to the user, in the order of the settings
// screen; the astronomy's `other` (parameters of one's own) is not offered.
inline constexpr std::array kOfferedMethods = {
    CalculationMethod::umm_al_qura,   CalculationMethod::muslim_world_league,
    CalculationMethod::egyptian,      CalculationMethod::karachi,
    CalculationMethod::north_america, CalculationMethod::dubai,
    CalculationMethod::kuwait,        CalculationMethod::qatar,
    CalculationMethod::singapore,     CalculationMethod::turkey,
    CalculationMethod::tehran,        CalculationMethod::moon_sighting_committee,
};
// The high latitude rules, in the order of the settings screen.
inline constexpr std::array kOfferedHighLatitudeRules = {
    HighLatitudeRule::middle_of_the_night, HighLatitudeRule::seventh_of_the_night, HighLatitudeRule::twilight_angle};

// The place of `value` in one of those lists, -1 when it is not offered.
template <typename E, std::size_t N>
constexpr int offeredIndex(const std::array<E, N>& offered, E value)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (offered[i] == value)
            return int(i);
    }
    return -1;
}

// Names as stored ("muslimWorldLeague", "hanafi", "twilightAngle"): the stored
// settings keep these, whatever the astronomy calls its values.
QString storedName(CalculationMethod method);
QString storedName(Madhab madhab);
QString storedName(HighLatitudeRule rule);

struct PrayerSettingsChanges;

// The user's calculation settings; replaced as a whole.
struct PrayerSettings {
    CalculationMethod method = CalculationMethod::umm_al_qura;
    Madhab madhab = Madhab::shafi;
    HighLatitudeRule highLat = HighLatitudeRule::twilight_angle;
    // Minutes added to each prayer, -30..30; a prayer without an entry has 0.
    QMap<Prayer, int> offsetsMinutes;

    PrayerSettings copyWith(const PrayerSettingsChanges& changes) const;
    int offsetOf(Prayer prayer) const { return offsetsMinutes.value(prayer, 0); }

    friend bool operator==(const PrayerSettings&, const PrayerSettings&) = default;
};

struct PrayerSettingsChanges {
    std::optional<CalculationMethod> method;
    std::optional<Madhab> madhab;
    std::optional<HighLatitudeRule> highLat;
    std::optional<QMap<Prayer, int>> offsetsMinutes;
};

// The stored text under "prayer_settings": absent, not JSON or not an object gives
// the default settings.
PrayerSettings decodePrayerSettings(const std::optional<QString>& stored);
QString encodePrayerSettings(const PrayerSettings& settings);

}  // namespace velu
