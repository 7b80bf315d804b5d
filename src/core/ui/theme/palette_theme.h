#pragma once

#include "core/theme/palette.h"
#include "core/theme/text_styles.h"

#include <QFont>
#include <QList>
#include <QPalette>
#include <QString>

class QWidget;

namespace velu {

// Carries the palette a theme was built from, so paletteOf finds it below the
// theme. Every theme of buildPaletteTheme holds exactly one.
struct VeluPaletteTheme {
    VeluPalette palette;
};

// A complete toolkit theme of one palette: the colour scheme, the type scale
// in the interface font and one style sheet with every component rule.
// Widgets opt into a component look with the dynamic property "veluRole":
//   appBar, appBarTitle   the top bar and its title (titleLarge in ink)
//   divider               a 1 px line (QFrame)
//   filled, outlined, text   buttons (QPushButton), pill shaped, 48 high
//   chip                  a checkable pill (QPushButton, checked = selected)
//   sheet, dialog         raised panels (QFrame), radius 24
//   navigationBar         a plain bottom bar
// Text fields (QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QComboBox) are
// styled without a role.
struct PaletteTheme {
    VeluPaletteTheme extension;
    QPalette colorScheme;
    QString styleSheet;
    // The default font (bodyMedium).
    QFont font;
    // Indexed by TextStyle.
    QList<TextStyleSpec> textTheme;

    const VeluPalette& palette() const { return extension.palette; }
    const TextStyleSpec& style(TextStyle s) const { return textTheme[static_cast<int>(s)]; }
};

// A fresh theme on every call; keeps nothing.
PaletteTheme buildPaletteTheme(const VeluPalette& palette);

// The palette in force for a widget: the nearest surface palette up its parent
// chain (applyPaletteSurface), else the application's theme, else the dark or
// light palette by the widget's own colour scheme. Null: the application's.
VeluPalette paletteOf(const QWidget* widget);

// Gives `surface` and its subtree a palette of its own (the Quran reading
// surfaces): colour scheme, style sheet and what paletteOf answers below it.
void applyPaletteSurface(QWidget* surface, const VeluPalette& palette);
void clearPaletteSurface(QWidget* surface);

// Makes `theme` the application's theme: QApplication palette, font and style
// sheet, and what paletteOf answers outside surfaces.
void applyApplicationTheme(const PaletteTheme& theme);
// Only what paletteOf answers for the application (the frames of a theme
// transition); the caller repaints.
void setApplicationPalette(const VeluPalette& palette);

}  // namespace velu
