#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace velu {

class LineSpacedText;

// The text style of a personal dua's text, and of a zikr's phrase items:
// the interface family at 22 logical pixels, lines 1.9 times the size apart,
// in the palette's text colour at `context`.
struct UserDuaStyle {
    static constexpr qreal kFontSize = 22;
    static constexpr qreal kLineHeight = 1.9;

    QFont font;
    qreal lineHeight = kLineHeight;
    QColor color;

    qreal fontSize() const { return font.pixelSize(); }
    // The same style at another size (the counting screen writes phrases at 34).
    UserDuaStyle withSize(int pixelSize) const;
};

UserDuaStyle userDuaStyle(const QWidget* context);

// `text` in the style (at `pixelSize`), right to left whatever the interface
// direction: these texts are Arabic.
LineSpacedText* userDuaText(const QString& text, QWidget* parent = nullptr,
                            int pixelSize = int(UserDuaStyle::kFontSize));

}  // namespace velu
