#pragma once

#include "core/theme/palette.h"
#include "core/ui/icons.h"

#include <QWidget>

namespace velu {

// An icon in `primary` centred on a filled circle of `fill`, `diameter` across
// (its fixed size); colours are read from the palette at every paint. Only
// a picture: it takes no input.
class IconDisc : public QWidget {
    Q_OBJECT
public:
    IconDisc(char16_t glyph, int diameter, qreal iconSize, PaletteRole fill, IconForm form = IconForm::outlined,
             QWidget* parent = nullptr);
    ~IconDisc() override;

    char16_t glyph() const { return m_glyph; }
    void setGlyph(char16_t glyph);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char16_t m_glyph;
    qreal m_iconSize;
    PaletteRole m_fill;
    IconForm m_form;
};

}  // namespace velu
