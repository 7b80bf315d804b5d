#pragma once

#include "core/ui/themed_label.h"

namespace velu {

// A wrapped label for text a person typed (a zikr's or dua's name): it breaks
// at word boundaries and, inside a word wider than itself (a name with no
// space), at any character, so it never asks for more than a short word's
// width and never widens what holds it.
class WrappingLabel : public ThemedLabel {
public:
    WrappingLabel(const QString& text, TextStyle style, PaletteRole role = PaletteRole::ink, QWidget* parent = nullptr);
    ~WrappingLabel() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int horizontalMargins() const;
};

}  // namespace velu
