#pragma once

#include <QString>
#include <QStringList>

namespace velu {

class AppLocalizations;

// The Quran text's source: the credits page and the Quran index name it the
// same way, with the same address.
inline const QString kTanzilUrl = QStringLiteral("https://tanzil.net");

// The credits entries of the Quran text: the Uthmani text, the search form's
// text and the divisions' source, in that order.
QStringList quranTextCredits(const AppLocalizations& l10n);

// The one-paragraph note at the end of the Quran index: the text's source, its
// licence, that it is copied verbatim, the search form's source and the font.
QString quranSourceNote(const AppLocalizations& l10n);

}  // namespace velu
