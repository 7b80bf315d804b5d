#pragma once

#include "core/theme/theme_choice.h"

#include <QColor>
#include <QString>
#include <QWidget>

namespace velu {

class AppLocalizations;

// The name of a theme choice in the interface language.
QString themeName(const AppLocalizations& l10n, ThemeChoice choice);

// The preview of a theme choice: two ringed circles, 4 apart. The first is the
// background of the choice's light palette ringed in its primary; the second
// the primary of the same palette ringed in its accent, or of the dark palette
// for the choice system (the two sides that choice switches between).
class ThemeSwatch : public QWidget {
    Q_OBJECT
public:
    ThemeSwatch(ThemeChoice choice, int diameter, QWidget* parent = nullptr);

    ThemeChoice choice() const { return m_choice; }
    struct Circle {
        QColor fill;
        QColor ring;
    };
    static Circle first(ThemeChoice choice);
    static Circle second(ThemeChoice choice);
    // Paints the swatch with its first circle at `topLeft` (left to right in both directions).
    static void paint(QPainter& painter, const QPointF& topLeft, ThemeChoice choice, int diameter);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeChoice m_choice;
    int m_diameter;
};

}  // namespace velu
