/*
 * Converts TranslationMode to its name and back, with the reverse lookup comparing against
 * translationModeName so both directions share one spelling.
 */
#include "features/translations/domain/translation_settings.h"

namespace velu {

QString translationModeName(TranslationMode mode)
{
    switch (mode) {
    case TranslationMode::both:
        return QStringLiteral("both");
    case TranslationMode::translation:
        return QStringLiteral("translation");
    case TranslationMode::arabic:
        return QStringLiteral("arabic");
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return QStringLiteral("both");
}

TranslationMode translationModeByNameOrDefault(const std::optional<QString>& name)
{
    // The match is exact, so "Arabic" falls back to both.
    for (auto mode : {TranslationMode::both, TranslationMode::translation, TranslationMode::arabic}) {
        if (name && *name == translationModeName(mode))
            return mode;
    }
    return TranslationMode::both;
}

}  // namespace velu
