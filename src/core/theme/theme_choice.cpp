/*
 * Translates the user's theme choice into its stored name and into the palette to show.
 * effectivePalette() joins two parts: themeMode() decides whether dark applies, and lightPalette()
 * supplies the palette otherwise.
 */
#include "core/theme/theme_choice.h"

namespace velu {

QList<ThemeChoice> allThemeChoices()
{
    return {ThemeChoice::system, ThemeChoice::beige, ThemeChoice::light, ThemeChoice::dark, ThemeChoice::green};
}

QString themeChoiceName(ThemeChoice choice)
{
    switch (choice) {
    case ThemeChoice::system:
        return QStringLiteral("system");
    case ThemeChoice::beige:
        return QStringLiteral("beige");
    case ThemeChoice::light:
        return QStringLiteral("light");
    case ThemeChoice::dark:
        return QStringLiteral("dark");
    case ThemeChoice::green:
        return QStringLiteral("green");
    }
    return QStringLiteral("beige");
}

std::optional<ThemeChoice> themeChoiceFromName(const QString& name)
{
    // Searches the list above, so a choice left out of allThemeChoices() would have a name but
    // could not be read back from it.
    for (ThemeChoice choice : allThemeChoices()) {
        if (themeChoiceName(choice) == name)
            return choice;
    }
    return std::nullopt;
}

PaletteKind lightPalette(ThemeChoice choice)
{
    switch (choice) {
    case ThemeChoice::light:
        return PaletteKind::light;
    case ThemeChoice::dark:
        return PaletteKind::dark;
    case ThemeChoice::green:
        return PaletteKind::green;
    // While the operating system is light, the system choice shows beige, not the light palette.
    case ThemeChoice::system:
    case ThemeChoice::beige:
        return PaletteKind::beige;
    }
    return PaletteKind::beige;
}

ThemeMode themeMode(ThemeChoice choice)
{
    switch (choice) {
    case ThemeChoice::system:
        return ThemeMode::system;
    case ThemeChoice::dark:
        return ThemeMode::dark;
    // Beige, light and green ignore the operating system's setting.
    default:
        return ThemeMode::light;
    }
}

PaletteKind effectivePalette(ThemeChoice choice, bool systemIsDark)
{
    const ThemeMode mode = themeMode(choice);
    // The system choice gives dark when systemIsDark is true and beige when it is false; green
    // stays green either way.
    const bool dark = mode == ThemeMode::dark || (mode == ThemeMode::system && systemIsDark);
    return dark ? PaletteKind::dark : lightPalette(choice);
}

}  // namespace velu
