#pragma once

#include <QString>

namespace velu {

// The one search folding shared by Quran search, city search and the duas
// filter: drops marks and tatweel, folds alef, yeh, teh marbuta and hamza
// carriers, collapses white space and trims.
QString normalizeArabic(const QString& text);

// What every search a person types into compares: normalizeArabic, then each
// letter an Urdu or Persian keyboard types for an Arabic one read as that one
// (keheh as kaf; Farsi yeh and yeh barree as yeh; heh goal, heh doachashmee and
// teh marbuta goal as heh). normalizeArabic itself keeps those letters, as a
// text in Urdu needs; a search folds its query and what it searches alike, or
// searches a text that never holds them (the Quran).
QString searchForm(const QString& text);

}  // namespace velu
