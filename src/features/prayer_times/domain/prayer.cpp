/*
 * Maps each prayer to its stored name and back through one table.
 */
#include "features/prayer_times/domain/prayer.h"

namespace velu {

namespace {
// Indexed by the enum's value, so the order must match Prayer.
constexpr std::array<const char*, 6> kNames = {"fajr", "sunrise", "dhuhr", "asr", "maghrib", "isha"};
}  // namespace

QString prayerKey(Prayer prayer)
{
    return QLatin1String(kNames[static_cast<std::size_t>(prayer)]);
}

std::optional<Prayer> prayerFromKey(const QString& key)
{
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (key == QLatin1String(kNames[i]))
            return static_cast<Prayer>(i);
    }
    return std::nullopt;
}

}  // namespace velu
