#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace velu {

// Numbers shown in the interface, written in the digits of a language code:
// Arabic-Indic for "ar", Extended Arabic-Indic for "ur", ASCII otherwise.
QString localizedDigits(std::int64_t n, const QString& language);

// Arabic-Indic digits whatever the interface language (ayah numbers).
QString arabicIndicDigits(std::int64_t n);

// Reads digits of any of the three sets, mixed freely; white space at the ends
// is ignored. Anything else, or a value beyond int64, reads as none.
std::optional<std::int64_t> parseLocalizedInt(const QString& text);

// Thousands groups with the language's separator and digits.
QString localizedGrouped(std::int64_t n, const QString& language);

// Exactly one decimal, halves away from zero, grouped integer part.
QString localizedDecimal(double value, const QString& language);

// Replaces every ASCII digit of an already formatted text by the language's digit.
QString localizeAsciiDigits(const QString& text, const QString& language);

}  // namespace velu
