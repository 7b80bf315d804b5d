/*
 * Both functions test for hanafi alone, so a newly added enumerator would silently get the shafi
 * text and the single shadow.
 */
#include "features/prayer_times/astronomy/madhab.h"

namespace velu::astronomy {

QString toString(Madhab madhab)
{
    return madhab == Madhab::hanafi ? QStringLiteral("Madhab.hanafi") : QStringLiteral("Madhab.shafi");
}

ShadowLength getShadowLength(Madhab madhab)
{
    return madhab == Madhab::hanafi ? ShadowLength::twice() : ShadowLength::single();
}

}  // namespace velu::astronomy
