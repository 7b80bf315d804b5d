#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace velu {

// Glyphs of the standard icon set by their codepoints in the bundled icon fonts.
namespace icons {
inline constexpr char16_t home = 0xE88A;
inline constexpr char16_t menuBook = 0xEA19;
inline constexpr char16_t volunteerActivism = 0xEA70;
inline constexpr char16_t touchApp = 0xE913;
inline constexpr char16_t gridView = 0xE9B0;
inline constexpr char16_t chevronRight = 0xE5CC;
inline constexpr char16_t chevronLeft = 0xE5CB;
inline constexpr char16_t check = 0xE5CA;
inline constexpr char16_t close = 0xE5CD;
inline constexpr char16_t info = 0xE88E;
inline constexpr char16_t error = 0xE000;
inline constexpr char16_t warning = 0xE002;
inline constexpr char16_t search = 0xE8B6;
inline constexpr char16_t settings = 0xE8B8;
inline constexpr char16_t bookmark = 0xE866;
inline constexpr char16_t palette = 0xE40A;
inline constexpr char16_t language = 0xE894;
inline constexpr char16_t notifications = 0xE7F4;
inline constexpr char16_t schedule = 0xE8B5;
inline constexpr char16_t place = 0xE55F;
inline constexpr char16_t explore = 0xE87A;
inline constexpr char16_t favorite = 0xE87D;
inline constexpr char16_t add = 0xE145;
inline constexpr char16_t edit = 0xE3C9;
inline constexpr char16_t deleteIcon = 0xE872;
inline constexpr char16_t share = 0xE80D;
inline constexpr char16_t playArrow = 0xE037;
inline constexpr char16_t pause = 0xE034;
inline constexpr char16_t download = 0xF090;
inline constexpr char16_t translate = 0xE8E2;
}  // namespace icons

enum class IconForm { outlined, rounded };

// The codepoint of a glyph by its name in the icon set ("menu_book"), for the
// names in the list above; 0 for others.
char16_t iconGlyph(const QString& name);

// Paints one icon glyph centred in `box` at `size` logical pixels.
void paintIcon(QPainter& painter, const QRectF& box, char16_t glyph, qreal size, const QColor& color,
               IconForm form = IconForm::outlined);

}  // namespace velu
