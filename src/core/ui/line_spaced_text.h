#pragma once

#include "core/theme/palette.h"
#include "core/ui/readable_text.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QTextLayout;

namespace velu {

// Plain text wrapped over lines set a given multiple of the font size apart
// (which a label cannot do), in a palette role read at every paint. Its
// height follows its width. The direction is the widget's own unless fixed
// (Arabic phrases stay right to left in an English interface); the text sits
// at the start edge of that direction unless aligned otherwise. Read to
// assistive technology as its text, in the widget's locale.
class LineSpacedText : public QWidget, public ReadableText {
    Q_OBJECT
public:
    LineSpacedText(const QString& text, const QFont& font, qreal lineHeight, PaletteRole role = PaletteRole::ink,
                   QWidget* parent = nullptr);
    ~LineSpacedText() override;

    QString text() const { return m_text; }
    QString readableText() const override { return m_text; }
    void setText(const QString& text);
    qreal lineHeight() const { return m_lineHeight; }
    PaletteRole role() const { return m_role; }
    void setRole(PaletteRole role);
    // None follows the widget's layout direction.
    void setTextDirection(std::optional<Qt::LayoutDirection> direction);
    Qt::LayoutDirection textDirection() const;
    // Qt::AlignLeading (the default), Qt::AlignHCenter or Qt::AlignTrailing.
    void setHorizontalAlignment(Qt::Alignment align);
    int lineCount() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QTextLayout& layoutFor(int width) const;
    void invalidate();

    QString m_text;
    qreal m_lineHeight;
    PaletteRole m_role;
    std::optional<Qt::LayoutDirection> m_direction;
    Qt::Alignment m_align = Qt::AlignLeading;
    mutable std::unique_ptr<QTextLayout> m_layout;
    mutable int m_layoutWidth = -1;
    mutable qreal m_layoutHeight = 0;
};

}  // namespace velu
