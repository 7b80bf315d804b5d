#pragma once

namespace velu::astronomy {

// Whole minutes added to each time, in prayer order.
struct PrayerAdjustments {
    int fajr = 0;
    int sunrise = 0;
    int dhuhr = 0;
    int asr = 0;
    int maghrib = 0;
    int isha = 0;

    friend bool operator==(const PrayerAdjustments&, const PrayerAdjustments&) = default;
};

}  // namespace velu::astronomy
