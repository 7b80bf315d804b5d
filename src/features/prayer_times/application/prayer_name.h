#pragma once

#include "features/prayer_times/domain/prayer.h"

#include <QString>

namespace velu {

class AppLocalizations;

// The prayer's name in the catalogue's language.
QString prayerName(const AppLocalizations& localizations, Prayer prayer);

}  // namespace velu
