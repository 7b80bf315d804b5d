#pragma once

#include <QAbstractButton>

namespace velu {

// A round 40 × 40 button with one glyph of the icon set at 24 in the text
// colour, washed in the primary colour when pressed, hovered or focused and
// muted when disabled.
class QuranIconButton : public QAbstractButton {
    Q_OBJECT
public:
    QuranIconButton(char16_t glyph, QWidget* parent = nullptr);
    ~QuranIconButton() override;

    char16_t glyph() const { return m_glyph; }
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char16_t m_glyph;
};

}  // namespace velu
