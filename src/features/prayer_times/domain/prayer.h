#pragma once

#include <QString>

#include <array>
#include <optional>

namespace velu {

// The six daily times, in the order of every scan over a day. The index is part of
// prayer-alert ids, so the order never changes.
enum class Prayer { fajr, sunrise, dhuhr, asr, maghrib, isha };

inline constexpr std::array<Prayer, 6> kAllPrayers = {Prayer::fajr, Prayer::sunrise, Prayer::dhuhr,
                                                      Prayer::asr,  Prayer::maghrib, Prayer::isha};

// The bare name ("fajr" ... "isha"), as stored.
QString prayerKey(Prayer prayer);
std::optional<Prayer> prayerFromKey(const QString& key);

}  // namespace velu
