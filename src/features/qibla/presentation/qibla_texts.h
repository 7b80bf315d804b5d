#pragma once

#include <QString>

namespace velu {

class AppLocalizations;

// The three lines of the distance block, in the interface language's digits.
struct DistanceTexts {
    QString main;         // "2,000 km 0 m", or "12 m" under a kilometre
    QString centimetres;  // "35 cm"
    QString miles;        // "1,242.7 mi"
};

DistanceTexts distanceTexts(const AppLocalizations& l10n, const QString& language, double metres);

// A bearing rounded to a whole degree, grouped, in the language's digits.
QString bearingDegrees(double bearing, const QString& language);

}  // namespace velu
