#pragma once

#include <QString>

namespace velu {

// Replaces every digit of any of the three sets (ASCII, Arabic-Indic, Extended
// Arabic-Indic) by the language's digit of the same value, one for one: what
// is typed into a number field, shown in the interface's.
QString toLanguageDigits(const QString& text, const QString& language);

}  // namespace velu
