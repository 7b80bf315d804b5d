#pragma once

#include "features/quran/presentation/page_turn/velocity_tracker.h"

#include <QWidget>

#include <functional>
#include <map>

class QVariantAnimation;

namespace velu {

// A horizontal pager of full-width pages laid out right to left: the first
// page at the right end, the next one coming in from the left, so a drag to
// the right goes forward as in the paper view. Pages follow the finger and
// settle on the nearest page, or the next one in a fling's direction. Only
// the shown page and, while moving, its neighbour are built; the pager owns
// them.
class SlidePager : public QWidget {
    Q_OBJECT
public:
    using PageBuilder = std::function<QWidget*(int index, QWidget* parent)>;

    // Below this release speed (pixels per second) a drag settles on the
    // nearest page.
    static constexpr double kFlingSpeed = 300.0;
    static constexpr int kSettleMs = 300;

    SlidePager(int index, int count, PageBuilder pageBuilder, QWidget* parent = nullptr);
    ~SlidePager() override;

    int index() const { return m_index; }
    int count() const { return m_count; }
    // How far the pages are moved, in page widths: positive towards the next page.
    double offset() const { return m_offset; }
    bool isSettling() const;
    // Shows `index` at once, without animation and without onSettled.
    void jumpTo(int index);
    // Slides to the next page (direction > 0) or the previous one, unless
    // moving already (the keys of pageTurnKeys).
    void turn(int direction);
    // Called when the pager comes to rest on another page.
    void setOnSettled(std::function<void(int index)> onSettled) { m_onSettled = std::move(onSettled); }
    QWidget* pageWidget(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* ensurePage(int index);
    void place();
    void settleTo(int direction);
    void settled();
    void dropUnused();

    int m_index;
    int m_count;
    PageBuilder m_pageBuilder;
    std::function<void(int)> m_onSettled;
    std::map<int, QWidget*> m_pages;
    double m_offset = 0;
    int m_target = 0;
    QVariantAnimation* m_animation = nullptr;
    VelocityTracker m_tracker;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPos;
    double m_lastX = 0;
};

}  // namespace velu
