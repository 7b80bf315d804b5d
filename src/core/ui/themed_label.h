#pragma once

#include "core/theme/palette.h"
#include "core/theme/text_styles.h"

#include <QLabel>

namespace velu {

// A label in one text style whose colour is a palette role, read from the
// palette in force at every paint (so it follows theme changes and surfaces).
class ThemedLabel : public QLabel {
    Q_OBJECT
public:
    ThemedLabel(const QString& text, TextStyle style, PaletteRole role = PaletteRole::ink, QWidget* parent = nullptr);
    ~ThemedLabel() override;

    void setRole(PaletteRole role);
    PaletteRole role() const { return m_role; }
    // Paints fully transparent text at this opacity (0..1) of the role colour.
    void setOpacity(qreal opacity);
    // A one-line label of outside text (a name the user gave) may be elided
    // to its width, which then no longer asks for the whole text's width.
    void setElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode elideMode() const { return m_elide; }
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawLine(QPainter& p, const QRect& box, int flags, const QPalette& scheme, const QString& paragraph);

    PaletteRole m_role;
    qreal m_opacity = 1.0;
    Qt::TextElideMode m_elide = Qt::ElideNone;
};

}  // namespace velu
