#pragma once

#include "core/theme/palette.h"

#include <QString>

#include <optional>

namespace velu {

// The user's theme choice, stored under "theme" by its value name.
enum class ThemeChoice { system, beige, light, dark, green };

// Which theme the toolkit shows: the operating system's setting, or fixed.
enum class ThemeMode { system, light, dark };

QList<ThemeChoice> allThemeChoices();
QString themeChoiceName(ThemeChoice choice);
// Exactly a value name ("green"); anything else (also "Green") gives none.
std::optional<ThemeChoice> themeChoiceFromName(const QString& name);

// The palette of the choice's light theme.
PaletteKind lightPalette(ThemeChoice choice);
ThemeMode themeMode(ThemeChoice choice);

// The palette in force for a choice: its light palette, or the dark palette
// when the mode is dark (or system while the operating system is dark).
PaletteKind effectivePalette(ThemeChoice choice, bool systemIsDark);

}  // namespace velu
