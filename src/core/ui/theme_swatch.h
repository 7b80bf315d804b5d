#pragma once

#include "core/theme/theme_choice.h"

#include <QColor>
#include <QString>

class QPainter;
class QPointF;

namespace velu {

class AppLocalizations;

// The name of a theme choice in the interface language.
QString themeName(const AppLocalizations& l10n, ThemeChoice choice);

// The preview of a theme choice: two ringed circles, 4 apart. The first is the
// background of the choice's light palette ringed in its primary; the second
// the primary of the same palette ringed in its accent, or of the dark palette
// for the choice system (the two sides that choice switches between).
struct ThemeSwatch {
    struct Circle {
        QColor fill;
        QColor ring;
    };
    static Circle first(ThemeChoice choice);
    static Circle second(ThemeChoice choice);
    // Paints the swatch with its first circle at `topLeft` (left to right in both directions).
    static void paint(QPainter& painter, const QPointF& topLeft, ThemeChoice choice, int diameter);
};

}  // namespace velu
