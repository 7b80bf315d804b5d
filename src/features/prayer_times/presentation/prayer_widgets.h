#pragma once

#include "core/theme/palette.h"
#include "core/theme/text_styles.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QPushButton;

namespace velu {

// Glyphs of the bundled icon font that the prayer and home screens use.
namespace prayerIcons {
inline constexpr char16_t locationOn = 0xE0C8;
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
inline constexpr char16_t add = 0xE145;
inline constexpr char16_t compassRose = 0xE87A;
inline constexpr char16_t helpingHands = 0xEA70;
inline constexpr char16_t playlistPlay = 0xE05F;
inline constexpr char16_t bookmarks = 0xE98B;
inline constexpr char16_t checkCircle = 0xE86C;
inline constexpr char16_t playCircle = 0xE038;
inline constexpr char16_t chevron = 0xE5CC;
}  // namespace prayerIcons

class ThemedLabel;

using RoleColour = QColor VeluPalette::*;

// One icon glyph in a palette role, decorative unless given an accessible name.
class PrayerIcon : public QWidget {
    Q_OBJECT
public:
    PrayerIcon(char16_t glyph, int size, RoleColour role, QWidget* parent = nullptr);
    ~PrayerIcon() override;
    void setGlyph(char16_t glyph, RoleColour role);
    char16_t glyph() const { return m_glyph; }
    RoleColour role() const { return m_role; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char16_t m_glyph;
    RoleColour m_role;
};

// A painted round icon button (40 × 40) whose glyph and colour are palette roles.
class RoundIconButton : public QAbstractButton {
    Q_OBJECT
public:
    RoundIconButton(char16_t glyph, RoleColour role, QWidget* parent = nullptr);
    ~RoundIconButton() override;
    void setGlyph(char16_t glyph, RoleColour role);
    char16_t glyph() const { return m_glyph; }
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char16_t m_glyph;
    RoleColour m_role;
};

// The place chip: a location icon in `primary` and the place's name. As a pill
// (home header) it has the `card` fill and a `line` border.
class PlaceChip : public QAbstractButton {
    Q_OBJECT
public:
    PlaceChip(bool pill, QWidget* parent = nullptr);
    ~PlaceChip() override;
    // Empty: only the icon.
    void setName(const QString& name);
    QString name() const { return m_name; }
    void setMaximumChipWidth(int width) { m_maxWidth = width; updateGeometry(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_pill;
    QString m_name;
    int m_maxWidth = QWIDGETSIZE_MAX;
};

// A small text with a palette role fill as a pill ("Now", the countdown).
class PillLabel : public QWidget {
    Q_OBJECT
public:
    PillLabel(TextStyle style, RoleColour fill, RoleColour ink, QWidget* parent = nullptr);
    ~PillLabel() override;
    void setText(const QString& text);
    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextStyle m_style;
    RoleColour m_fill;
    RoleColour m_ink;
    QString m_text;
};

// The place prompt: a location icon, why a city is needed and a button that
// leads to the city chooser.
class ChoosePlacePrompt : public QWidget {
    Q_OBJECT
public:
    explicit ChoosePlacePrompt(std::function<void()> choose, QWidget* parent = nullptr);
    ~ChoosePlacePrompt() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    ThemedLabel* m_text;
    QPushButton* m_button;
};

}  // namespace velu

namespace velu {

// Its children side by side with a spacing, in reading order, wrapping onto
// further lines where the width runs out.
class WrapRow : public QWidget {
    Q_OBJECT
public:
    explicit WrapRow(int spacing, QWidget* parent = nullptr);
    ~WrapRow() override;
    void addWidget(QWidget* widget);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    int place(int width, bool apply);
    int m_spacing;
    QList<QWidget*> m_items;
};

}  // namespace velu

namespace velu {

// Runs a refresh once on the next turn of the event loop however often it is
// asked for before: provider listeners are called while a provider is still
// building, when reading it again would be circular.
class CoalescedRefresh {
public:
    CoalescedRefresh(QObject* owner, std::function<void()> refresh);
    void request();

private:
    QObject* m_owner;
    std::function<void()> m_refresh;
    bool m_pending = false;
};

}  // namespace velu
