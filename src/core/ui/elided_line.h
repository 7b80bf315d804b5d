#pragma once

#include "core/theme/palette.h"
#include "core/theme/text_styles.h"

#include <QWidget>

namespace velu {

// One line of text in a text style and palette role, cut with an ellipsis at
// its end edge; it takes the width it is given and never asks for more. Its
// accessible name is the whole text.
class ElidedLine : public QWidget {
    Q_OBJECT
public:
    ElidedLine(TextStyle style, PaletteRole role, QWidget* parent = nullptr);
    ~ElidedLine() override;

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setRole(PaletteRole role);
    PaletteRole role() const { return m_role; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    PaletteRole m_role;
};

}  // namespace velu
