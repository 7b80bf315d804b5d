/*
 * Maps the fifteen style names onto six steps of size, weight and line height, and builds the
 * interface font from a step. textStyle() does the work, and textFont() returns just its font. The
 * list and name functions rely on the enum's order and on its values running without gaps.
 */
#include "core/theme/text_styles.h"

#include "core/theme/fonts.h"

namespace velu {
namespace {

struct Step {
    int size;
    int weight;
    qreal lineHeight;
};

Step stepOf(TextStyle style)
{
    switch (style) {
    case TextStyle::displayLarge:
    case TextStyle::displayMedium:
    case TextStyle::displaySmall:
        return {36, 600, 1.25};
    case TextStyle::headlineLarge:
    case TextStyle::headlineMedium:
    case TextStyle::headlineSmall:
    case TextStyle::titleLarge:
        return {24, 600, 1.25};
    case TextStyle::titleMedium:
        return {20, 600, 1.25};
    case TextStyle::titleSmall:
    case TextStyle::labelLarge:
    case TextStyle::labelMedium:
        return {14, 500, 1.5};
    case TextStyle::bodyLarge:
    case TextStyle::bodyMedium:
        return {16, 400, 1.5};
    case TextStyle::bodySmall:
    case TextStyle::labelSmall:
        return {12, 400, 1.5};
    }
    return {16, 400, 1.5};
}

}  // namespace

QList<TextStyle> allTextStyles()
{
    QList<TextStyle> styles;
    // bodySmall has to stay the last enumerator, or the styles after it are left out.
    for (int i = 0; i <= static_cast<int>(TextStyle::bodySmall); ++i)
        styles << static_cast<TextStyle>(i);
    return styles;
}

QString textStyleName(TextStyle style)
{
    static const QStringList names{"displayLarge",  "displayMedium", "displaySmall", "headlineLarge", "headlineMedium",
                                   "headlineSmall", "titleLarge",    "titleMedium",  "titleSmall",    "labelLarge",
                                   "labelMedium",   "labelSmall",    "bodyLarge",    "bodyMedium",    "bodySmall"};
    return names[static_cast<int>(style)];
}

QFont::Weight fontWeightOf(int weight)
{
    // 650 / 100 is 6 and gives 600; 50 gives 0, raised to 1, so 100; 1200 gives 12, held at 9, so
    // 900.
    return QFont::Weight(qBound(1, weight / 100, 9) * 100);
}

TextStyleSpec textStyle(TextStyle style)
{
    const Step step = stepOf(style);
    QFont font(kInterfaceFontFamily);
    // Set in pixels because lineHeightPx() multiplies pixelSize(): bodyMedium gives 16 * 1.5 = 24.
    // With a size in points, pixelSize() would be -1.
    font.setPixelSize(step.size);
    font.setWeight(fontWeightOf(step.weight));
    font.setHintingPreference(QFont::PreferNoHinting);
    return {font, step.lineHeight};
}

QFont textFont(TextStyle style)
{
    return textStyle(style).font;
}

}  // namespace velu
