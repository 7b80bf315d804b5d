#pragma once

#include <QString>

namespace velu {

// The one search folding shared by Quran search, city search and the duas
// filter: drops marks and tatweel, folds alef, yeh, teh marbuta and hamza
// carriers, collapses white space and trims.
QString normalizeArabic(const QString& text);

}  // namespace velu
