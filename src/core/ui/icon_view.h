#pragma once

#include "core/theme/palette.h"

#include <QWidget>

namespace velu {

// One glyph of the icon table (core/ui/icons.h) in a size × size box, drawn
// in a palette role so it follows the theme. Decorative and transparent to the
// mouse. Chevrons and arrows point the same way in reading order in both
// directions (mirroredGlyph).
class IconView : public QWidget {
    Q_OBJECT
public:
    IconView(char16_t glyph, int size, PaletteRole role, QWidget* parent = nullptr);
    ~IconView() override;

    char16_t glyph() const { return m_glyph; }
    PaletteRole role() const { return m_role; }
    // Repaints only when either differs.
    void setGlyph(char16_t glyph, PaletteRole role);
    void setGlyph(char16_t glyph) { setGlyph(glyph, m_role); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char16_t m_glyph;
    PaletteRole m_role;
};

}  // namespace velu
