#pragma once

#include "core/theme/palette.h"
#include "core/theme/text_styles.h"

#include <QWidget>

namespace velu {

// Wrapped text in a text style and palette role, at most `maxLines` lines: the
// last line shown ends in an ellipsis when the text goes on. Its height
// follows its width; its accessible name is the whole text.
class ClampedText : public QWidget {
    Q_OBJECT
public:
    ClampedText(TextStyle style, PaletteRole role, int maxLines, QWidget* parent = nullptr);
    ~ClampedText() override;

    void setText(const QString& text);
    QString text() const { return m_text; }
    // The lines as shown at the current width, the last one elided.

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QStringList linesFor(int width) const;
    int lineHeight() const;

    QString m_text;
    PaletteRole m_role;
    int m_maxLines;
    qreal m_lineHeight;
};

}  // namespace velu
