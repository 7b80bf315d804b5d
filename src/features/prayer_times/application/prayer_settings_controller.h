#pragma once

#include "core/prefs/stored_value.h"
#include "features/prayer_times/domain/prayer_settings.h"

namespace velu {

struct PrayerSettingsSpec {
    using Value = PrayerSettings;
    using Stored = QString;
    static QString key() { return QStringLiteral("prayer_settings"); }
    static Value decode(const std::optional<QString>& stored) { return decodePrayerSettings(stored); }
    static std::optional<QString> encode(const Value& settings) { return encodePrayerSettings(settings); }
    static constexpr WriteOrder order = WriteOrder::publishThenWrite;
};

// The user's calculation settings, stored as JSON under "prayer_settings". Lives as
// long as the scope.
class PrayerSettingsController : public StoredValue<PrayerSettingsSpec> {};

inline const NotifierProvider<PrayerSettingsController> prayerSettingsProvider{"prayerSettingsProvider"};

}  // namespace velu
