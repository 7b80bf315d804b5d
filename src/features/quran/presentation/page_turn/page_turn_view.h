#pragma once

#include "features/quran/presentation/page_turn/page_turn_machine.h"
#include "features/quran/presentation/page_turn/velocity_tracker.h"

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <map>

class QKeyEvent;
class QVariantAnimation;

namespace velu {

// One page of a book at a time, turned like paper: the page lifts as a leaf
// turning in perspective about its right edge and uncovers the next page.
// Drag or fling to the right, or tap near the left edge, for the next page;
// the other way for the previous one. From the keyboard (pageTurnKeys) the
// left arrow, Page Down and Space turn forward, the right arrow, Page Up and
// Shift+Space back.
//
// At rest the shown page is a live child widget. A turn paints pixmaps of the
// two pages involved, grabbed when they are first needed in that turn, never
// the live widgets. Only the pages shown are built; the view owns them.
// Keys that turn the pages of `view` while the focus is in it, in a book read
// right to left: the left arrow and Page Down go to the next page, the right
// arrow and Page Up to the previous one (shortcuts, so a scrolling page inside
// does not take them); Space and Shift+Space are left to pageTurnStep in the
// view's own key handling, since a focused button takes Space first.
void pageTurnKeys(QWidget* view, std::function<void(int direction)> turn);
// +1 for Space, −1 for Shift+Space, 0 for any other key.
int pageTurnStep(const QKeyEvent* event);
// Gives `view` the focus when it lies inside `page`, which is about to be hidden.
void keepFocusOff(QWidget* view, QWidget* page);

class PageTurnView : public QWidget {
    Q_OBJECT
public:
    // Builds the content of a page; the view takes ownership.
    using PageBuilder = std::function<QWidget*(int page, QWidget* parent)>;

    PageTurnView(int page, int pageCount, PageBuilder pageBuilder, QWidget* parent = nullptr);
    ~PageTurnView() override;

    // A page from outside (such as a jump to another page): shown at once,
    // unless a turn is settling.
    void setPage(int page);
    int shownPage() const { return m_machine.shownPage(); }
    int pageCount() const { return m_machine.pageCount(); }
    double turnValue() const { return m_machine.value(); }
    bool isSettling() const { return m_machine.isSettling(); }

    // The colour of the back of a turning leaf.
    void setPaperColor(const QColor& color);
    QColor paperColor() const { return m_paperColor; }

    // Called when a full turn starts to settle, before its animation.
    void setOnTurn(std::function<void()> onTurn) { m_onTurn = std::move(onTurn); }
    // Called after a turn has completed, with the new page. Neither is called
    // once the view is destroyed, even mid-turn.
    void setOnPageChanged(std::function<void(int)> onPageChanged) { m_onPageChanged = std::move(onPageChanged); }

    // Turns to the next page (direction > 0) or the previous one, as a tap
    // at that edge does.
    void turn(int direction);

    // The content widget of a built page (its wrapper is "turn-page-" and the
    // number), or null when that page is not built.
    QWidget* pageWidget(int page) const;

    // What a frame of the turn at value v looks like: the page under the
    // leaf, its spine shadow and the leaf. Used by paintEvent; public so a
    // frame can be timed alone.
    void paintTurn(QPainter& painter, double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Gesture { none, pending, horizontal, refused };

    QWidget* ensurePage(int page);
    void preparePixmaps(double value);
    void drawTurn(QPainter& painter, double value) const;
    const QPixmap* pagePixmap(int page);
    const QPixmap* backPixmap(int page);
    void onValueChanged();
    void settle(const PageTurnMachine::Settle& settle);
    void finishSettle();
    void showRestingPage();

    PageTurnMachine m_machine;
    PageBuilder m_pageBuilder;
    std::function<void()> m_onTurn;
    std::function<void(int)> m_onPageChanged;
    QColor m_paperColor;
    std::map<int, QWidget*> m_pages;
    std::map<int, QPixmap> m_pixmaps;
    std::map<int, QPixmap> m_backs;
    // Painting pixmaps instead of the live page.
    bool m_turning = false;
    QVariantAnimation* m_animation = nullptr;
    VelocityTracker m_tracker;
    Gesture m_gesture = Gesture::none;
    QPoint m_pressPos;
    double m_lastX = 0;
};

}  // namespace velu
