#pragma once

#include "core/theme/palette.h"

#include <QAbstractButton>

namespace velu {

// A painted round icon button (40 × 40): a glyph of the icon table at 24 in a
// palette role, washed in `primary` when pressed, hovered or focused, faded
// when disabled.
class RoundIconButton : public QAbstractButton {
    Q_OBJECT
public:
    RoundIconButton(char16_t glyph, PaletteRole role, QWidget* parent = nullptr);
    ~RoundIconButton() override;
    void setGlyph(char16_t glyph, PaletteRole role);
    char16_t glyph() const { return m_glyph; }
    PaletteRole role() const { return m_role; }
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char16_t m_glyph;
    PaletteRole m_role;
};

}  // namespace velu
