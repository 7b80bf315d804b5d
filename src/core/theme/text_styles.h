#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

namespace velu {

// The fifteen styles of the type scale.
enum class TextStyle {
    displayLarge,
    displayMedium,
    displaySmall,
    headlineLarge,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    labelLarge,
    labelMedium,
    labelSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
};

// One style: the interface font at a pixel size and weight, and its line
// height as a multiple of the size. Figures are tabular in every style: the
// bundled interface font carries equal-width digits (assets/fonts/README.md).
struct TextStyleSpec {
    QFont font;
    qreal lineHeight = 1.5;

    qreal lineHeightPx() const { return font.pixelSize() * lineHeight; }
};

QList<TextStyle> allTextStyles();
QString textStyleName(TextStyle style);
TextStyleSpec textStyle(TextStyle style);
// textStyle(style).font, the shorthand most painters want.
QFont textFont(TextStyle style);

// The weight of a 100..900 number: the number divided by 100, rounded down.
QFont::Weight fontWeightOf(int weight);

}  // namespace velu
