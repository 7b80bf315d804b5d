#pragma once

#include <QAbstractButton>

namespace velu {

// A filled round button (40 × 40): a `primary` disc with a glyph of the icon
// table at 24 in `onPrimary`; the play / pause buttons of the players.
class FilledIconButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit FilledIconButton(char16_t glyph, QWidget* parent = nullptr);
    ~FilledIconButton() override;

    void setGlyph(char16_t glyph);
    char16_t glyph() const { return m_glyph; }
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char16_t m_glyph;
};

}  // namespace velu
