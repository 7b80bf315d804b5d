#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>

class QPainter;

namespace velu {

// The one table of the standard icon set's glyphs, by their codepoints in the
// bundled icon fonts; a screen that needs another glyph adds it here.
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
inline constexpr char16_t locationOn = 0xE0C8;
inline constexpr char16_t myLocation = 0xE55C;
inline constexpr char16_t gpsFixed = 0xE1B3;
inline constexpr char16_t tune = 0xE429;
inline constexpr char16_t bellActive = 0xE7F7;
inline constexpr char16_t bellOff = 0xE7F6;
inline constexpr char16_t twilight = 0xE1C6;
inline constexpr char16_t sunny = 0xE430;
inline constexpr char16_t brightSun = 0xE1AC;
inline constexpr char16_t sunCloud = 0xE3DD;
inline constexpr char16_t halfDisc = 0xE3A9;
inline constexpr char16_t night = 0xEA46;
inline constexpr char16_t soundWave = 0xE1B8;
inline constexpr char16_t vibration = 0xE62D;
inline constexpr char16_t remove = 0xE15B;
inline constexpr char16_t playlistPlay = 0xE05F;
inline constexpr char16_t bookmarks = 0xE98B;
inline constexpr char16_t checkCircle = 0xE86C;
inline constexpr char16_t playCircle = 0xE038;
inline constexpr char16_t accessTime = 0xE192;
inline constexpr char16_t autorenew = 0xE863;
inline constexpr char16_t textFields = 0xE262;
inline constexpr char16_t textDecrease = 0xEADD;
inline constexpr char16_t textIncrease = 0xEAE2;
inline constexpr char16_t eventNote = 0xE616;
inline constexpr char16_t description = 0xE873;
inline constexpr char16_t privacyTip = 0xF0DC;
inline constexpr char16_t help = 0xE887;
inline constexpr char16_t favoriteBorder = 0xE87E;
inline constexpr char16_t publicGlobe = 0xE80B;
inline constexpr char16_t mail = 0xE158;
inline constexpr char16_t gavel = 0xE90E;
inline constexpr char16_t restart = 0xF053;
inline constexpr char16_t warningAmber = 0xF083;
inline constexpr char16_t verified = 0xEF76;
inline constexpr char16_t block = 0xE14B;
inline constexpr char16_t cloudOff = 0xE2C1;
inline constexpr char16_t recordVoiceOver = 0xE91F;
inline constexpr char16_t openInNew = 0xE89E;
inline constexpr char16_t arrowBack = 0xE5C4;
inline constexpr char16_t arrowForward = 0xE5C8;
inline constexpr char16_t arrowDropDown = 0xE5C5;
// The zikr editor's rows, chips and pickers.
inline constexpr char16_t autoAwesome = 0xE65F;
inline constexpr char16_t editNote = 0xE745;
inline constexpr char16_t image = 0xE3F4;
inline constexpr char16_t localLibrary = 0xE54B;
inline constexpr char16_t calendarToday = 0xE935;
inline constexpr char16_t eventBusy = 0xE615;
inline constexpr char16_t alarm = 0xE855;
inline constexpr char16_t alarmAdd = 0xE856;
inline constexpr char16_t mosque = 0xEAB2;
inline constexpr char16_t arrowUpward = 0xE5D8;
inline constexpr char16_t arrowDownward = 0xE5DB;
inline constexpr char16_t removeCircleOutline = 0xE15D;
inline constexpr char16_t moreVert = 0xE5D4;
inline constexpr char16_t numbers = 0xEAC7;
inline constexpr char16_t playCircleFilled = 0xE1C4;
inline constexpr char16_t bookmarkAdd = 0xE598;
inline constexpr char16_t bookmarkBorder = 0xE867;
inline constexpr char16_t bookmarkRemove = 0xE59A;
inline constexpr char16_t nightlight = 0xF03D;
inline constexpr char16_t celebration = 0xEA65;
inline constexpr char16_t calendarMonth = 0xEBCC;
inline constexpr char16_t headphones = 0xE310;
inline constexpr char16_t skipPrevious = 0xE045;
inline constexpr char16_t skipNext = 0xE044;
inline constexpr char16_t stop = 0xE047;
inline constexpr char16_t refresh = 0xE5D5;
inline constexpr char16_t offlinePin = 0xE90A;
inline constexpr char16_t downloadForOffline = 0xF000;
inline constexpr char16_t stopCircle = 0xEF71;
inline constexpr char16_t collections = 0xE3B6;
inline constexpr char16_t keyboard = 0xE312;
inline constexpr char16_t keyboardHide = 0xE31A;
inline constexpr char16_t addPhoto = 0xE43E;
inline constexpr char16_t pictureAsPdf = 0xE415;
inline constexpr char16_t undo = 0xE166;
inline constexpr char16_t checkCircleOutline = 0xE92D;
inline constexpr char16_t locationDisabled = 0xE1B6;
inline constexpr char16_t locationSearching = 0xE1B7;
inline constexpr char16_t doNotDisturb = 0xE612;
inline constexpr char16_t helpOutline = 0xE8FD;
inline constexpr char16_t brokenImage = 0xE3AD;
}  // namespace icons

enum class IconForm { outlined, rounded };

// The codepoint of a glyph by its name in the icon set ("menu_book"), for the
// names in the list above; 0 for others.
char16_t iconGlyph(const QString& name);

// The glyph as drawn in `direction`: the chevrons and arrows that point to
// the end or the start edge turn round in right to left; others stay.
char16_t mirroredGlyph(char16_t glyph, Qt::LayoutDirection direction);

// Paints one icon glyph centred in `box` at `size` logical pixels.
void paintIcon(QPainter& painter, const QRectF& box, char16_t glyph, qreal size, const QColor& color,
               IconForm form = IconForm::outlined);

// A glyph as a button or line-edit icon: `glyph` at `size` in a `box` × `box`
// pixmap (box 0: the size), drawn in `color` at twice the resolution.
QIcon iconOf(char16_t glyph, int size, const QColor& color, int box = 0);

}  // namespace velu
