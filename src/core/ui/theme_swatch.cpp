/*
 * Names the theme choices and paints a small preview of each. paint takes its two circles from
 * first and second, which look the colours up in the palettes, so a preview follows any change to
 * them.
 */
#include "core/ui/theme_swatch.h"

#include "core/ui/theme/palette_theme.h"
#include "l10n/gen/app_localizations.h"

#include <QPainter>

namespace velu {

QString themeName(const AppLocalizations& l10n, ThemeChoice choice)
{
    switch (choice) {
    case ThemeChoice::system:
        return l10n.themeNameSystem();
    case ThemeChoice::beige:
        return l10n.themeNameBeige();
    case ThemeChoice::light:
        return l10n.themeNameLight();
    case ThemeChoice::dark:
        return l10n.themeNameDark();
    case ThemeChoice::green:
        return l10n.themeNameGreen();
    }
    // Reached only by a value outside the enum, which gets an empty name.
    return {};
}

ThemeSwatch::Circle ThemeSwatch::first(ThemeChoice choice)
{
    const VeluPalette& light = VeluPalette::of(lightPalette(choice));
    return {light.background, light.primary};
}

ThemeSwatch::Circle ThemeSwatch::second(ThemeChoice choice)
{
    const VeluPalette& p = choice == ThemeChoice::system ? VeluPalette::dark() : VeluPalette::of(lightPalette(choice));
    return {p.primary, p.accent};
}

void ThemeSwatch::paint(QPainter& painter, const QPointF& topLeft, ThemeChoice choice, int diameter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const Circle circles[] = {first(choice), second(choice)};
    for (int i = 0; i < 2; ++i) {
        // With a diameter of 20 the second circle starts 24 to the right of the first.
        const QRectF box(topLeft.x() + i * (diameter + 4), topLeft.y(), diameter, diameter);
        painter.setPen(QPen(circles[i].ring, 2));
        painter.setBrush(circles[i].fill);
        // The pen is centred on the outline, so half of its width of 2 falls outside; the inset of
        // 1 keeps the ring within the box.
        painter.drawEllipse(box.adjusted(1, 1, -1, -1));
    }
    painter.restore();
}

}  // namespace velu
