/*
 * Gives one text look in two forms, a plain value and a ready widget, with one font helper behind
 * both so that their family and sizing stay alike.
 */
#include "core/ui/user_dua_style.h"

#include "core/theme/fonts.h"
#include "core/ui/line_spaced_text.h"
#include "core/ui/theme/palette_theme.h"

#include <QLocale>

namespace velu {

namespace {

QFont duaFont(int pixelSize)
{
    QFont font(kInterfaceFontFamily);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace

UserDuaStyle UserDuaStyle::withSize(int pixelSize) const
{
    // The line height is a factor, so it stays as it is: at 34 pixels the lines stand 34 × 1.9 =
    // 64.6 apart.
    UserDuaStyle copy = *this;
    copy.font.setPixelSize(pixelSize);
    return copy;
}

UserDuaStyle userDuaStyle(const QWidget* context)
{
    // The colour is read once, so a kept style does not follow a later palette change.
    return UserDuaStyle{duaFont(int(UserDuaStyle::kFontSize)), UserDuaStyle::kLineHeight, paletteOf(context).ink};
}

LineSpacedText* userDuaText(const QString& text, QWidget* parent, int pixelSize)
{
    auto* view = new LineSpacedText(text, duaFont(pixelSize), UserDuaStyle::kLineHeight, PaletteRole::ink, parent);
    view->setTextDirection(Qt::RightToLeft);
    view->setLocale(QLocale(QLocale::Arabic));
    return view;
}

}  // namespace velu
