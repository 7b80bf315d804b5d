#pragma once

#include <QAbstractButton>

namespace velu {

// A glyph of the icon table in `primary` and a label beside it, in reading
// order. As a pill it has the `card` fill and a `line` border (36 high,
// labelLarge); flat it is 40 high in titleMedium. Its width follows the label
// up to a maximum, past which the label is elided.
class PillButton : public QAbstractButton {
    Q_OBJECT
public:
    PillButton(char16_t glyph, bool pill, QWidget* parent = nullptr);
    ~PillButton() override;
    // Empty: only the icon.
    void setLabel(const QString& label);
    QString label() const { return text(); }
    void setMaximumPillWidth(int width)
    {
        m_maxWidth = width;
        updateGeometry();
    }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char16_t m_glyph;
    bool m_pill;
    int m_maxWidth = QWIDGETSIZE_MAX;
};

}  // namespace velu
