#pragma once

#include "core/theme/theme_choice.h"

#include <QString>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace velu {

class AppLocalizations;

// The name of a theme choice in the interface language.
QString themeName(const AppLocalizations& l10n, ThemeChoice choice);

// A language's name in its own script ("English", "العربية", "اردو"),
// whatever the interface language.
QString ownLanguageName(const QString& code);

// `text` with each of its lines between two right-to-left marks when
// `direction` is right to left, so a line that starts with a bullet or a Latin
// name, or ends with a full stop, still reads from the right whatever direction
// the painter lays it out in.
QString directionalText(const QString& text, Qt::LayoutDirection direction);

// A vertically scrolling list whose column has `padding` on every side; the
// scroll area carries `key` as its object name. `column` receives the layout.
QScrollArea* makeScrollList(QWidget* parent, const QString& key, int padding, QVBoxLayout** column);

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

// A titled paragraph of the information pages: the heading (titleSmall,
// primary), 4 of space, the body (bodyMedium, ink); 16 of padding above and
// below and a thin line along the bottom.
class InfoSection : public QWidget {
    Q_OBJECT
public:
    InfoSection(const QString& heading, const QString& body, QWidget* parent = nullptr);

    QString heading() const { return m_heading; }
    QString body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_heading;
    QString m_body;
};

// The line between two rows of a group: 1 px in the palette's line colour,
// indented 48 from the leading edge (under the text, not the icons).
class GroupDivider : public QWidget {
    Q_OBJECT
public:
    explicit GroupDivider(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {0, 1}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace velu
