/*
 * Gives names to icon glyphs as single UTF-16 units, ready for the functions and widgets here that
 * take a char16_t glyph. The values lie in Unicode's private use area, so they show as icons only
 * in a font that assigns them; in a text font they mean nothing. A codepoint above 0xFFFF would
 * not fit the type.
 */
#pragma once

namespace velu::settings_icons {

// Codepoints of the standard icon set used by the More page and its pages.
inline constexpr char16_t accessTime = 0xE192;
inline constexpr char16_t explore = 0xE87A;
inline constexpr char16_t autorenew = 0xE863;
inline constexpr char16_t translate = 0xE8E2;
inline constexpr char16_t textFields = 0xE262;
inline constexpr char16_t playlistPlay = 0xE05F;
inline constexpr char16_t bookmarks = 0xE98B;
inline constexpr char16_t vibration = 0xE62D;
inline constexpr char16_t eventNote = 0xE616;
inline constexpr char16_t palette = 0xE40A;
inline constexpr char16_t language = 0xE894;
inline constexpr char16_t info = 0xE88E;
inline constexpr char16_t description = 0xE873;
inline constexpr char16_t privacyTip = 0xF0DC;
inline constexpr char16_t help = 0xE887;
inline constexpr char16_t favoriteBorder = 0xE87E;
// `public` alone is a C++ keyword and cannot name a constant.
inline constexpr char16_t publicGlobe = 0xE80B;
inline constexpr char16_t mail = 0xE158;
inline constexpr char16_t gavel = 0xE90E;
inline constexpr char16_t restart = 0xF053;
inline constexpr char16_t warningAmber = 0xF083;
inline constexpr char16_t checkCircle = 0xE86C;
inline constexpr char16_t locationOn = 0xE0C8;
inline constexpr char16_t verified = 0xEF76;
inline constexpr char16_t block = 0xE14B;
inline constexpr char16_t cloudOff = 0xE2C1;
inline constexpr char16_t recordVoiceOver = 0xE91F;
inline constexpr char16_t openInNew = 0xE89E;
inline constexpr char16_t arrowBack = 0xE5C4;

}  // namespace velu::settings_icons
