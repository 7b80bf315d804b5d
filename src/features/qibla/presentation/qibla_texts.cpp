/*
 * Turns distances and bearings into display text in the interface language's digits.
 */
#include "features/qibla/presentation/qibla_texts.h"

#include "core/text/digits.h"
#include "features/qibla/domain/distance_split.h"
#include "l10n/gen/app_localizations.h"

#include <cmath>

namespace velu {

namespace {

constexpr double kMetresPerMile = 1609.344;

}  // namespace

DistanceTexts distanceTexts(const AppLocalizations& l10n, const QString& language, double metres)
{
    const DistanceSplit split = splitDistance(metres);
    DistanceTexts texts;
    // Below a kilometre the kilometre part is dropped: 12.35 m reads "12 m", with "35 cm"
    // separate.
    texts.main = split.km > 0 ? l10n.qiblaKmM(localizedGrouped(split.km, language), localizedDigits(split.m, language))
                              : l10n.qiblaM(localizedDigits(split.m, language));
    texts.centimetres = l10n.qiblaCm(localizedDigits(split.cm, language));
    // Uses the unsplit distance: 2,000,000 / 1609.344 is about 1242.7.
    texts.miles = l10n.qiblaMiles(localizedDecimal(metres / kMetresPerMile, language));
    return texts;
}

QString bearingDegrees(double bearing, const QString& language)
{
    // Rounds without wrapping, so 359.6 gives 360, not 0.
    return localizedGrouped(std::llround(bearing), language);
}

}  // namespace velu
