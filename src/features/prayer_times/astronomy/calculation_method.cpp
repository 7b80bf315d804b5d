/*
 * Supplies the preset angles, intervals and minute adjustments for each calculation method, and
 * the method's printable name. Every call builds a new parameter object, so callers can change
 * theirs without affecting later ones.
 */
#include "features/prayer_times/astronomy/calculation_method.h"

#include "features/prayer_times/astronomy/calculation_parameters.h"

namespace velu::astronomy {

QString toString(CalculationMethod method)
{
    // Indexed by the enumerator's numeric value, so the entries must keep the order of
    // CalculationMethod. An enumerator added or moved there needs the same change here.
    static const char* const names[] = {
        "muslim_world_league",
        "egyptian",
        "karachi",
        "umm_al_qura",
        "dubai",
        "moon_sighting_committee",
        "north_america",
        "kuwait",
        "qatar",
        "singapore",
        "turkey",
        "tehran",
        "other",
    };
    return QStringLiteral("CalculationMethod.") + QLatin1String(names[static_cast<int>(method)]);
}

CalculationParameters getParameters(CalculationMethod method)
{
    using M = CalculationMethod;
    // The constructor takes the fajr angle, isha angle, isha interval and maghrib angle in that
    // order; arguments left out keep their defaults.
    switch (method) {
    case M::muslim_world_league: {
        CalculationParameters p(method, 18, 17.0);
        p.methodAdjustments.dhuhr = 1;
        return p;
    }
    case M::egyptian: {
        CalculationParameters p(method, 19.5, 17.5);
        p.methodAdjustments.dhuhr = 1;
        return p;
    }
    case M::karachi: {
        CalculationParameters p(method, 18, 18.0);
        p.methodAdjustments.dhuhr = 1;
        return p;
    }
    // Isha is set 90 minutes after sunset instead of by an angle. With no isha angle, choosing the
    // twilight_angle rule on these parameters makes nightPortions throw; the same holds for qatar.
    case M::umm_al_qura:
        return CalculationParameters(method, 18.5, std::nullopt, 90);
    case M::dubai: {
        CalculationParameters p(method, 18.2, 18.2);
        // The values are assigned by position, so they depend on the field order of
        // PrayerAdjustments.
        p.methodAdjustments = {0, -3, 3, 3, 3, 0};
        return p;
    }
    case M::moon_sighting_committee: {
        CalculationParameters p(method, 18, 18.0);
        p.methodAdjustments.dhuhr = 5;
        p.methodAdjustments.maghrib = 3;
        return p;
    }
    case M::north_america: {
        CalculationParameters p(method, 15, 15.0);
        p.methodAdjustments.dhuhr = 1;
        return p;
    }
    case M::kuwait:
        return CalculationParameters(method, 18, 17.5);
    case M::qatar:
        return CalculationParameters(method, 18, std::nullopt, 90);
    case M::singapore: {
        CalculationParameters p(method, 20, 18.0);
        p.methodAdjustments.dhuhr = 1;
        return p;
    }
    case M::turkey: {
        CalculationParameters p(method, 18, 17.0);
        p.methodAdjustments = {0, -7, 5, 4, 7, 0};
        return p;
    }
    // The interval of 0 keeps isha on its 14 degree angle and is spelled out only to reach the
    // last argument, a maghrib angle of 4.5.
    case M::tehran:
        return CalculationParameters(method, 17.7, 14.0, 0, 4.5);
    // No preset values: both angles are 0 and there are no adjustments.
    case M::other:
        return CalculationParameters(method, 0, 0.0);
    }
    return CalculationParameters(M::other, 0, 0.0);
}

}  // namespace velu::astronomy
