#pragma once

#include "core/ui/keyboard_focus.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QVector>

#include <functional>
#include <map>
#include <optional>

class QVariantAnimation;

namespace velu {

// A vertical list that builds its item widgets only when they come near the
// view, on both sides of an anchor (an item and the position of its top edge
// in the view), so a long list opened in its middle builds nothing above the
// anchor until the user scrolls up. Item heights are measured once per width
// (heightForWidth, else the size hint) and kept per width, so scrolling at a
// fixed width never measures or lays out an item again; a LayoutRequest from
// an item (its content changed) measures that one again.
//
// The scroll bar is always shown and draggable; its range is an estimate (the
// measured heights plus their average for the rest). Qt has no scroll-end
// notification: scrollEnded fires when a drag of the bar is released, when an
// animated scroll finishes, and 120 ms after the last wheel, key or bar-step
// scroll (kinetic wheel events included).
//
// Owns the item widgets (children of the viewport, kept once built until
// setItems). UI thread only.
class LazyListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    using ItemFactory = std::function<QWidget*(int index, QWidget* parent)>;
    static constexpr int kScrollEndDelayMs = 120;
    static constexpr int kWheelStep = 20;

    explicit LazyListView(QWidget* parent = nullptr);
    ~LazyListView() override;

    // Replaces every item (the old widgets are deleted) and opens with item
    // `anchor` at the top edge; space may stay blank below a late item.
    void setItems(int count, ItemFactory factory, int anchor = 0);
    int count() const { return m_count; }

    // The widget of an item once built, else null.
    QWidget* itemWidget(int index) const;
    // Items placed in or near the view, in index order.
    QVector<int> laidOutItems() const;
    // An item's top edge relative to the top of the view, while it is laid out.
    std::optional<qreal> itemTop(int index) const;
    // An item's height at the current width (measures, building it if needed).
    qreal itemHeight(int index);
    // The order in which the item's widget was built (0 first); -1 if never.
    qint64 buildOrder(int index) const;

    // Places item `index` with its top edge at `offset` from the top of the view.
    void scrollToItem(int index, qreal offset = 0);
    // Moves the content by `dy` (positive towards the end), within its ends;
    // never adds blank space below the last item.
    void scrollBy(qreal dy);
    // Places the last item's bottom edge at the bottom of the view (End).
    void scrollToEnd();
    // Scrolls the least that shows the whole item holding `widget` (or its
    // top, when taller than the view); nothing for a widget of no laid-out item.
    void revealItemOf(QWidget* widget);
    // Scrolls so that the item lies at `alignment` of the view (0 top edge,
    // 1 bottom edge) over `durationMs` with an ease curve; false when the item
    // is not laid out. Ends with scrollEnded.
    bool animateToItem(int index, qreal alignment, int durationMs);
    bool isAnimating() const;

    // Measures one item again on the next turn (its content changed height).
    void itemChanged(QWidget* item);

    // The estimated position of the view's top in the whole content, as the bar shows it.
    qreal estimatedPosition();
    qreal estimatedTotal();

Q_SIGNALS:
    // A scroll of this list came to rest.
    void scrollEnded();
    // After every layout pass (scroll, resize, item change).
    void laidOut();
    void itemBuilt(int index, QWidget* widget);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Placed {
        qreal top = 0;
        qreal height = 0;
    };

    QWidget* ensureBuilt(int index);
    QVector<qreal>& heightsAtWidth();
    void relayout();
    void queueRelayout();
    void layoutPass();
    void placeWidgets();
    void updateBar();
    void onBarValue(int value);
    void restartScrollEnd();
    void stopAnimation();
    // Runs a scroll by key or wheel; a focused item it takes out of the view
    // passes the focus to the first or last item shown.
    void scrollKeepingFocus(const std::function<void()>& scroll, ShownEnd end);
    qreal estimatedHeight(int index);
    qreal averageHeight();

    int m_count = 0;
    ItemFactory m_factory;
    QHash<int, QPointer<QWidget>> m_widgets;
    QHash<int, qint64> m_order;
    qint64 m_nextOrder = 0;
    std::map<int, QVector<qreal>> m_heights;  // per viewport width, -1 unmeasured
    int m_anchor = 0;
    qreal m_anchorOffset = 0;
    std::map<int, Placed> m_placed;
    bool m_updatingBar = false;
    bool m_relayoutQueued = false;
    bool m_laidOutOnce = false;
    int m_barValue = 0;
    QTimer m_scrollEnd;
    QPointer<QVariantAnimation> m_animation;
    QPointer<QWidget> m_keptItem;  // the focus, while a scroll runs
};

}  // namespace velu
