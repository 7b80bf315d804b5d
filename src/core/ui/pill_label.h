#pragma once

#include "core/theme/palette.h"
#include "core/theme/text_styles.h"

#include <QFont>
#include <QWidget>

namespace velu {

// A short text on a palette-role fill, as a pill ("Now", the countdown). Its
// size follows its text.
class PillLabel : public QWidget {
    Q_OBJECT
public:
    PillLabel(TextStyle style, PaletteRole fill, PaletteRole ink, QWidget* parent = nullptr);
    ~PillLabel() override;
    void setText(const QString& text);
    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextStyle m_style;
    PaletteRole m_fill;
    PaletteRole m_ink;
    QString m_text;
    // The size for the text in the font it was measured with: measuring shapes the text.
    mutable QFont m_hintFont;
    mutable QSize m_hint;
};

}  // namespace velu
