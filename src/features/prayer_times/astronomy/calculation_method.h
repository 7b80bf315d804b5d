#pragma once

#include <QString>

namespace velu::astronomy {

class CalculationParameters;

enum class CalculationMethod {
    muslim_world_league,
    egyptian,
    karachi,
    umm_al_qura,
    dubai,
    moon_sighting_committee,
    north_america,
    kuwait,
    qatar,
    singapore,
    turkey,
    tehran,
    other,
};

// "CalculationMethod." followed by the value's name.
QString toString(CalculationMethod method);

// A fresh parameter set for the method (shafi, middle of the night, no user adjustments).
CalculationParameters getParameters(CalculationMethod method);

}  // namespace velu::astronomy
