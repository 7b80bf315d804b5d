#pragma once

#include "core/shell/navigation_items.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace velu {

// One destination of the bar or the rail: an accessible, checkable button
// named "nav-" + the item's key. Selected: active icon and label in
// `primary`, label weight 600, pill filled with `highlight`; otherwise the
// outlined icon and label in `inkMuted`, weight 400, no pill. The pill fades
// over 240 ms (at once while motion is reduced).
class NavigationDestination : public QAbstractButton {
    Q_OBJECT
public:
    NavigationDestination(const NavigationItem& item, bool rail, QWidget* parent = nullptr);
    ~NavigationDestination() override;

    void setItem(const NavigationItem& item);
    const NavigationItem& item() const { return m_item; }
    void setSelected(bool selected);
    // The pill behind the icon, in the button's coordinates.
    QRectF pillRect() const;
    qreal pillOpacity() const { return m_pill; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NavigationItem m_item;
    bool m_rail;
    qreal m_pill = 0;
    QPointer<QVariantAnimation> m_animation;
};

// What the bar and the rail share: one destination per item, the current
// index and the selection signal.
class NavigationControl : public QWidget {
    Q_OBJECT
public:
    ~NavigationControl() override;

    void setItems(const QList<NavigationItem>& items);
    void setCurrentIndex(int index);
    int currentIndex() const { return m_current; }
    NavigationDestination* destination(int index) const;

Q_SIGNALS:
    // Every tap, also on the current item.
    void tabSelected(int index);

protected:
    NavigationControl(int currentIndex, QWidget* parent);
    // Creates the destinations; `place` puts each into the control's layout.
    void addDestinations(const QList<NavigationItem>& items, bool rail,
                         const std::function<void(NavigationDestination*)>& place);
    virtual void itemsChanged() {}

private:
    QList<NavigationDestination*> m_destinations;
    int m_current;
};

// The bottom navigation bar: 68 high, `card` background with a `line` top
// border, the five items sharing the width equally. Text scaling inside it is
// clamped to 1.3.
class VeluNavBar : public NavigationControl {
    Q_OBJECT
public:
    static constexpr int kHeight = 68;

    VeluNavBar(const QList<NavigationItem>& items, int currentIndex, QWidget* parent = nullptr);
    ~VeluNavBar() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The navigation rail at the leading edge of wide windows: `card` background,
// the brand mark (36) with the product name 4 below it at the top, then one
// destination per item with its label always shown; `highlight` indicator.
class NavigationRail : public NavigationControl {
    Q_OBJECT
public:
    static constexpr int kWidth = 96;

    NavigationRail(const QList<NavigationItem>& items, int currentIndex, QWidget* parent = nullptr);
    ~NavigationRail() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void itemsChanged() override { retranslate(); }

private:
    void retranslate();

    QWidget* m_productName = nullptr;
};

// The shell's frame around the current branch, by window width: at 840
// logical pixels or more the rail at the leading edge, a 1 px `line` divider
// and the content centred at most 960 wide; below 840 the content fills the
// frame and the bottom bar lies under it. Only the control in use exists, so
// "nav-home" ... "nav-more" name one widget each. The frame does not own the
// items' meaning: the shell calls setCurrentIndex and acts on tabSelected.
class NavigationBarAndRail : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRailBreakpoint = 840;
    static constexpr int kMaxContentWidth = 960;

    explicit NavigationBarAndRail(const QList<NavigationItem>& items, QWidget* parent = nullptr);
    ~NavigationBarAndRail() override;

    // Takes ownership of the branch area (the previous one is deleted).
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    // New labels (a change of interface language).
    void setItems(const QList<NavigationItem>& items);
    void setCurrentIndex(int index);
    int currentIndex() const { return m_current; }
    bool showsRail() const { return m_rail != nullptr; }
    VeluNavBar* bar() const { return m_bar; }
    NavigationRail* rail() const { return m_rail; }

Q_SIGNALS:
    // Every tap on a destination, also on the current one.
    void tabSelected(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void useRail(bool rail);
    void place();

    QList<NavigationItem> m_items;
    QPointer<QWidget> m_content;
    QPointer<VeluNavBar> m_bar;
    QPointer<NavigationRail> m_rail;
    int m_current = 0;
};

}  // namespace velu
